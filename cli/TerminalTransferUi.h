#pragma once

#include "device/TransferUi.h"

#include <cstdio>
#include <stdexcept>
#include <string>

// Thrown between two records once the operator has pressed Ctrl-C.
class TransferInterrupted : public std::runtime_error {
public:
    TransferInterrupted() : std::runtime_error("interrupted") {}
};

// Transfer progress on a terminal: a bar redrawn in place on a terminal,
// plain lines otherwise. Ctrl-C is taken between two records, never in the
// middle of one, and the pause after a write is always kept whole.
class TerminalTransferUi : public TTransferUi {
public:
    // `fakeClock`: record the pauses as lines instead of waiting (tests only).
    TerminalTransferUi(std::FILE* out, bool terminal, bool fakeClock);

    void ShowProgress(std::string_view caption) override;
    void SetProgress(int percent) override;
    void HideProgress() override;
    void BeginBusyCursor() override {}
    void EndBusyCursor() override {}
    void ProcessPendingEvents() override;
    void Wait(int milliseconds) override;

    // Routes Ctrl-C to a flag that ProcessPendingEvents looks at.
    static void CatchInterrupt();
    static bool Interrupted();

private:
    void draw(int percent);

    std::FILE* out_;
    bool terminal_;
    bool fakeClock_;
    std::string caption_;
    bool shown_ = false;
};
