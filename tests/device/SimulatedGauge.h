#pragma once

#include "RecordingUi.h"
#include "device/UsbConnectionsUnit.h"
#include "tests/support/SimulatedGaugeHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A fresh simulated gauge for each test and a connection's user interface
// that records what it is asked.
class SimulatedGauge : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { gauge.reset(); }

    // Runs the control tool with the blank-separated `arguments`; fails the
    // test on a non-zero exit.
    std::string sim(const std::string& arguments) { return gauge->Sim(arguments); }
    // The library calls since the last `trace --clear`.
    std::vector<std::string> trace() { return gauge->Trace(); }
    void clearTrace() { sim("trace --clear"); }
    // One record's stored bytes in lower-case hex, as `dump` prints them.
    std::string stored(const std::string& table, int number);

    // The program's folder holding only the simulator library.
    TLinkLibrarySearch simulatorSearch() const;

    std::optional<testsupport::SimulatedGaugeHome> gauge;
    std::filesystem::path home; // a folder of the test's own
    RecordingUi ui;
};
