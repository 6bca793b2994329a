/*
 * Gives the simulator tests their common ground: a fresh simulated gauge for each test, helpers
 * that turn records into hex and back, and whole reads and writes made from single library calls.
 * SetUp creates the gauge before the test body runs and TearDown removes it, while the loaded
 * library is shared by the tests of a process. ReadRecord and WriteRecord return the result of
 * each step without judging it, so tests can also use them for calls that must fail.
 */
#include "tests/sim/SimFixture.h"

#include <sstream>

namespace simtest {

ServiceBlock Command(std::uint8_t code, int record, std::uint8_t filler) {
    ServiceBlock block;
    block.fill(filler);
    block[0] = code;
    // Record 258 becomes the bytes 1 and 2.
    block[1] = static_cast<std::uint8_t>(record / 256);
    block[2] = static_cast<std::uint8_t>(record % 256);
    return block;
}

// The digits are lower case, and tests compare them as text, so expected strings must be lower
// case too.
std::string Hex(std::span<const std::uint8_t> bytes) {
    std::ostringstream text;
    for (const std::uint8_t b : bytes) {
        text << "0123456789abcdef"[b >> 4] << "0123456789abcdef"[b & 15];
    }
    return text.str();
}

// A single digit left at the end is ignored, and a pair that does not start with a hex digit makes
// stoi throw.
std::vector<std::uint8_t> Bytes(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

void SimFixture::SetUp() {
    gauge_.emplace();
    const auto environment = gauge_->Environment();
    home_ = environment.at("VELQUIN_SIM_HOME");
    events_ = environment.at("VELQUIN_DEVICE_EVENTS");
}

void SimFixture::TearDown() {
    gauge_.reset();
}

testsupport::ProcessResult SimFixture::Tool(const std::vector<std::string>& args) {
    return gauge_->Tool(args);
}

std::string SimFixture::ToolOk(const std::vector<std::string>& args) {
    return gauge_->ToolOk(args);
}

std::vector<std::string> SimFixture::Dump(const std::string& table) {
    return gauge_->Dump(table);
}

LinkLibrary& SimFixture::Library() {
    // Loaded at the first call and kept until the process ends.
    static LinkLibrary library(VELQUIN_LIBRARY);
    return library;
}

SimFixture::Read SimFixture::ReadRecord(std::uint8_t code, int record) {
    Read read;
    read.bulk.fill(0xAA);
    ServiceBlock service = Command(code, record);
    read.sent = Library().SendServiceBuffer(service.data());
    // Called even if the Send failed, so that a test can see what the library answers then.
    read.checked = Library().CheckBulkBuffer(read.bulk.data(), 256, 256, 0);
    return read;
}

SimFixture::Write SimFixture::WriteRecord(std::uint8_t code, int record,
                                          std::span<const std::uint8_t> bytes) {
    Write write;
    BulkBlock bulk{};
    // The record must fit into the 257 bytes of the block.
    std::copy(bytes.begin(), bytes.end(), bulk.begin());
    ServiceBlock service = Command(code, record);
    write.sent = Library().SendServiceBuffer(service.data());
    write.checked = Library().CheckServiceBuffer(service.data());
    // If the check failed without answering, this is still the command code, so no record is sent.
    write.reply = service[0];
    if (write.reply == 2) {
        write.stored = Library().SendBulkBuffer(bulk.data(), 256, 256, 0);
    }
    return write;
}

} // namespace simtest
