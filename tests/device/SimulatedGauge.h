#pragma once

#include "RecordingUi.h"
#include "device/UsbConnectionsUnit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// A fresh simulated gauge for each test: its own state folder and its own
// device-event folder, and a connection that loads the simulator library.
class SimulatedGauge : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the control tool with `arguments`; fails the test on a non-zero exit.
    std::string sim(const std::string& arguments);
    // The library calls since the last `trace --clear`.
    std::vector<std::string> trace();
    void clearTrace() { sim("trace --clear"); }
    // One record's stored bytes in lower-case hex, as `dump` prints them.
    std::string stored(const std::string& table, int number);

    // The program's folder holding only the simulator library.
    TLinkLibrarySearch simulatorSearch() const;

    std::filesystem::path home;
    RecordingUi ui;
};

// The lines of `text`.
std::vector<std::string> Lines(const std::string& text);
