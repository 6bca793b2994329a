#include "tests/sim/SimFixture.h"

namespace simtest {
namespace {

using ControlToolTest = SimFixture;

TEST_F(ControlToolTest, PokedBytesAreDumpedAndReadByTheLibrary) {
    ToolOk({"poke", "emat", "20", "414220202020202F0102030405"});
    ToolOk({"poke", "materials", "1", "000102030405060708090a0b0c0d0e"});
    EXPECT_EQ(Dump("emat")[19], "414220202020202f0102030405");
    EXPECT_EQ(Dump("materials")[0], "000102030405060708090a0b0c0d0e");
    ASSERT_EQ(Library().InitUSB(), 5);
    const Read read = ReadRecord(readEmat, 20);
    EXPECT_EQ(Hex(std::span(read.bulk).first(13)), "414220202020202f0102030405");
}

TEST_F(ControlToolTest, BadArgumentsExitTwoAndChangeNothing) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"status", "now"},
        {"attach", "--force"},
        {"set"},
        {"set", "colour", "1"},
        {"set", "type", "256"},
        {"set", "type", "-1"},
        {"set", "type", "5x"},
        {"set", "versions", "1", "2"},
        {"set", "versions", "1", "2", "300"},
        {"set", "latency", "60001"},
        {"set", "write-reply"},
        {"fail", "ReadBulk", "emat:1"},
        {"fail", "SendBulkBuffer", "emat:21"},
        {"fail", "SendBulkBuffer", "emat:0"},
        {"fail", "SendBulkBuffer", "material:61"},
        {"fail", "SendBulkBuffer", "materials:1"},
        {"fail", "SendBulkBuffer", "emat"},
        {"fail", "SendBulkBuffer", "emat:1", "256"},
        {"clear", "all"},
        {"dump", "probes"},
        {"dump"},
        {"poke", "emat", "0", "00000000000000000000000000"},
        {"poke", "emat", "21", "00000000000000000000000000"},
        {"poke", "materials", "61", "000000000000000000000000000000"},
        {"poke", "emat", "1", "000000000000000000000000"},
        {"poke", "emat", "1", "000000000000000000000000000000"},
        {"poke", "materials", "1", "00000000000000000000000000"},
        {"poke", "emat", "1", "0000000000000000000000000g"},
        {"trace", "--all"},
    };
    for (const auto& args : cases) {
        const auto result = Tool(args);
        EXPECT_EQ(result.exitCode, 2) << testing::PrintToString(args);
        EXPECT_TRUE(result.out.empty()) << testing::PrintToString(args);
        EXPECT_TRUE(result.err.starts_with("velquin-sim: ")) << result.err;
        EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(home_ / "state"));
}

TEST_F(ControlToolTest, StatusShowsTheSettingsAndResetRestoresTheFactoryOnes) {
    EXPECT_NE(ToolOk({"status"}).find("memory: factory"), std::string::npos);
    ToolOk({"set", "type", "2"});
    ToolOk({"set", "versions", "7", "8", "9"});
    ToolOk({"set", "latency", "15"});
    ToolOk({"set", "write-reply", "8"});
    ToolOk({"fail", "CheckBulkBuffer", "material:7", "6"});
    ToolOk({"fail", "CheckBulkBuffer", "material:7", "5"}); // replaces the one before
    ToolOk({"poke", "emat", "1", "00000000000000000000000000"});
    const std::string status = ToolOk({"status"});
    for (const char* line : {"attached: yes\n", "device type: 2\n", "configs versions: 7 8 9\n",
                             "latency: 15 ms\n", "write reply: 8\n",
                             "fault: CheckBulkBuffer material:7 answers 5\n", "memory: stored\n"}) {
        EXPECT_NE(status.find(line), std::string::npos) << line << status;
    }
    EXPECT_EQ(status.find("answers 6"), std::string::npos) << status;
    EXPECT_NE(status.find(home_.string()), std::string::npos) << status;

    ToolOk({"detach"});
    ToolOk({"reset"});
    const std::string fresh = ToolOk({"status"});
    for (const char* line : {"attached: yes\n", "device type: 5\n", "configs versions: 1 0 0\n",
                             "latency: 0 ms\n", "write reply: 2\n", "faults: none\n"}) {
        EXPECT_NE(fresh.find(line), std::string::npos) << line << fresh;
    }
    EXPECT_EQ(Dump("emat")[0], "7374642d3520202f300204100e");
}

#ifdef _WIN32
// On Windows the tool tells the top-level windows as the system does when a
// device comes or goes; this program has none, so nobody may answer, and that
// is no warning.
TEST_F(ControlToolTest, AttachAndDetachChangeTheStateAndTellTheWindows) {
    const auto detached = Tool({"detach"});
    EXPECT_EQ(detached.exitCode, 0);
    EXPECT_EQ(detached.out.rfind("detached; told ", 0), 0u) << detached.out;
    EXPECT_EQ(detached.err, "");
    EXPECT_NE(ToolOk({"status"}).find("attached: no\n"), std::string::npos);
    EXPECT_EQ(ToolOk({"attach"}).rfind("attached; told ", 0), 0u);
    EXPECT_NE(ToolOk({"status"}).find("attached: yes\n"), std::string::npos);
}

#endif
TEST_F(ControlToolTest, HelpNamesEveryCommand) {
    const auto result = Tool({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    for (const char* command :
         {"status", "attach", "detach", "reset", "set type", "set versions", "set latency",
          "set write-reply", "fail", "clear", "dump", "poke", "trace"}) {
        EXPECT_NE(result.out.find(command), std::string::npos) << command;
    }
}

} // namespace
} // namespace simtest
