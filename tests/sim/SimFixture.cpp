#include "tests/sim/SimFixture.h"

#include "tests/support/Environment.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace simtest {

ServiceBlock Command(std::uint8_t code, int record, std::uint8_t filler) {
    ServiceBlock block;
    block.fill(filler);
    block[0] = code;
    block[1] = static_cast<std::uint8_t>(record / 256);
    block[2] = static_cast<std::uint8_t>(record % 256);
    return block;
}

std::string Hex(std::span<const std::uint8_t> bytes) {
    std::ostringstream text;
    for (const std::uint8_t b : bytes) {
        text << "0123456789abcdef"[b >> 4] << "0123456789abcdef"[b & 15];
    }
    return text.str();
}

std::vector<std::uint8_t> Bytes(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

void SimFixture::SetUp() {
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    const auto base = std::filesystem::temp_directory_path() /
                      ("velquin-sim-test-" + std::to_string(testsupport::ProcessId()) + "-" + name);
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    home_ = base / "home";
    events_ = base / "events";
    // The library reads the folder from this process's environment.
    testsupport::SetEnvironment("VELQUIN_SIM_HOME", home_.string());
    testsupport::SetEnvironment("VELQUIN_DEVICE_EVENTS", events_.string());
}

void SimFixture::TearDown() {
    std::filesystem::remove_all(home_.parent_path());
}

testsupport::ProcessResult SimFixture::Tool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{VELQUIN_SIM_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::run(
        argv, {{"VELQUIN_SIM_HOME", home_.string()}, {"VELQUIN_DEVICE_EVENTS", events_.string()}});
}

std::string SimFixture::ToolOk(const std::vector<std::string>& args) {
    const testsupport::ProcessResult result = Tool(args);
    EXPECT_EQ(result.exitCode, 0) << "velquin-sim " << testing::PrintToString(args) << ": "
                                  << result.err;
    return result.out;
}

std::vector<std::string> SimFixture::Dump(const std::string& table) {
    std::istringstream lines(ToolOk({"dump", table}));
    std::vector<std::string> records;
    for (std::string line; std::getline(lines, line);) {
        const std::string prefix = std::to_string(records.size() + 1) + ": ";
        EXPECT_TRUE(line.starts_with(prefix)) << line;
        records.push_back(line.substr(std::min(prefix.size(), line.size())));
    }
    return records;
}

LinkLibrary& SimFixture::Library() {
    static LinkLibrary library(VELQUIN_LIBRARY);
    return library;
}

SimFixture::Read SimFixture::ReadRecord(std::uint8_t code, int record) {
    Read read;
    read.bulk.fill(0xAA);
    ServiceBlock service = Command(code, record);
    read.sent = Library().SendServiceBuffer(service.data());
    read.checked = Library().CheckBulkBuffer(read.bulk.data(), 256, 256, 0);
    return read;
}

SimFixture::Write SimFixture::WriteRecord(std::uint8_t code, int record,
                                          std::span<const std::uint8_t> bytes) {
    Write write;
    BulkBlock bulk{};
    std::copy(bytes.begin(), bytes.end(), bulk.begin());
    ServiceBlock service = Command(code, record);
    write.sent = Library().SendServiceBuffer(service.data());
    write.checked = Library().CheckServiceBuffer(service.data());
    write.reply = service[0];
    if (write.reply == 2) {
        write.stored = Library().SendBulkBuffer(bulk.data(), 256, 256, 0);
    }
    return write;
}

} // namespace simtest
