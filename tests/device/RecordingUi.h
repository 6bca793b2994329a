/*
 * Stands in for the user interface in transfer tests: it logs progress, event and wait requests in
 * one list, and keeps percentages and waits in lists of their own for direct comparison.
 */
#pragma once

#include "device/TransferUi.h"

#include <functional>
#include <string>
#include <vector>

// Records what a transfer asks of the user interface, in order, without
// waiting for real.
class RecordingUi : public TTransferUi {
public:
    void ShowProgress(std::string_view caption) override {
        log.push_back("show " + std::string(caption));
        shown = true;
    }
    void SetProgress(int percent) override {
        log.push_back("progress " + std::to_string(percent));
        gauge.push_back(percent);
    }
    void HideProgress() override {
        log.push_back("hide");
        shown = false;
    }
    // Not logged, only counted: a depth of 0 after a transfer means each begin had its end.
    void BeginBusyCursor() override { ++cursorDepth; }
    void EndBusyCursor() override { --cursorDepth; }
    void ProcessPendingEvents() override {
        log.push_back("events");
        // Unset by default, and calling an empty std::function throws. A test can set it to act in
        // the middle of a transfer.
        if (onEvents) {
            onEvents();
        }
    }
    void Wait(int milliseconds) override {
        log.push_back("wait " + std::to_string(milliseconds));
        waits.push_back(milliseconds);
    }

    std::vector<std::string> log;
    std::vector<int> gauge;
    std::vector<int> waits;
    int cursorDepth = 0;
    bool shown = false;
    std::function<void()> onEvents;
};
