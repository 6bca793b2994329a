#pragma once

#include "tests/sim/LinkLibrary.h"
#include "tests/support/RunProcess.h"
#include "tests/support/SimulatedGaugeHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace simtest {

constexpr std::uint8_t readEmat = 21, readMaterial = 22, writeEmat = 23, writeMaterial = 24;

// The command block with a command and a record number (high byte first);
// the other bytes hold `filler`, to see that nobody writes them.
ServiceBlock Command(std::uint8_t code, int record, std::uint8_t filler = 0xEE);

std::string Hex(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> Bytes(const std::string& hex);

// Every test gets its own state and device-event folders, so it never meets
// the user's simulated gauge nor their running programs.
class SimFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs velquin-sim with this test's folders.
    testsupport::ProcessResult Tool(const std::vector<std::string>& args);
    // Runs it and expects it to succeed; its standard output.
    std::string ToolOk(const std::vector<std::string>& args);
    // `velquin-sim dump TABLE`, one hex record a line, record 1 first.
    std::vector<std::string> Dump(const std::string& table);

    static LinkLibrary& Library();

    struct Read {
        std::uint8_t sent = 0, checked = 0;
        BulkBlock bulk{};
    };
    // A read as the program makes it, into a BulkBuffer filled with 0xAA.
    Read ReadRecord(std::uint8_t code, int record);

    struct Write {
        std::uint8_t sent = 0, checked = 0, reply = 0, stored = 0; // stored 0: not called
    };
    // A write as the program makes it: the record at the start of a zeroed
    // BulkBuffer, SendBulkBuffer only after reply 2.
    Write WriteRecord(std::uint8_t code, int record, std::span<const std::uint8_t> bytes);

    std::optional<testsupport::SimulatedGaugeHome> gauge_;
    std::filesystem::path home_;   // the state folder
    std::filesystem::path events_; // the device-event folder
};

} // namespace simtest
