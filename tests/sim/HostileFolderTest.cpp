#include "tests/sim/SimFixture.h"

#include "sim/StateFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace simtest {
namespace {

namespace fs = std::filesystem;
using HostileFolderTest = SimFixture;

std::string FileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Whatever stands in the folder in place of the state, neither the library
// nor the tool waits, grows or follows it: both report it and change nothing.
TEST_F(HostileFolderTest, AStateThatIsNotARegularFileOfItsOwnIsRefusedUnread) {
    ToolOk({"set", "type", "5"});
    const fs::path outside = home_.parent_path() / "elsewhere";
    WriteFile(outside, FileText(home_ / "state"));
    const struct {
        const char* name;
        void (*plant)(const fs::path& state, const fs::path& outside);
        const char* says;
    } cases[] = {
        {"a pipe", [](const fs::path& s, const fs::path&) { ::mkfifo(s.c_str(), 0600); },
         "is not a regular file"},
        {"a link to an endless device",
         [](const fs::path& s, const fs::path&) { fs::create_symlink("/dev/zero", s); },
         "is a symbolic link"},
        {"a link to a good state",
         [](const fs::path& s, const fs::path& o) { fs::create_symlink(o, s); },
         "is a symbolic link"},
        {"a huge file",
         [](const fs::path& s, const fs::path&) {
             std::ofstream(s).close();
             fs::resize_file(s, std::uintmax_t{4} << 30); // sparse: takes no room
         },
         "is larger than 256 KiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(home_ / "state");
        c.plant(home_ / "state", outside);
        EXPECT_EQ(Library().InitUSB(), 0);
        const auto status = Tool({"status"});
        EXPECT_EQ(status.exitCode, 1);
        EXPECT_NE(status.err.find(c.says), std::string::npos) << status.err;
        EXPECT_EQ(Tool({"set", "type", "7"}).exitCode, 1);
    }
    EXPECT_NE(FileText(outside).find("\ntype 5\n"), std::string::npos);
}

TEST_F(HostileFolderTest, AHandEditedStateIsCheckedAsSetChecksIt) {
    ToolOk({"set", "latency", "60000"});
    const std::string valid = FileText(home_ / "state");
    ASSERT_NE(valid.find("\nlatency 60000\n"), std::string::npos);
    std::string weeks = valid;
    weeks.replace(weeks.find("latency 60000"), 13, "latency 4294967295");
    std::string twice = valid;
    twice.insert(twice.find("emat 1 "),
                 "fail CheckBulkBuffer emat 3 2\nfail CheckBulkBuffer emat 3 4\n");
    for (const auto& [text, says] :
         {std::pair{weeks, "line 6: expected \"latency\" and milliseconds 0 to 60000"},
          std::pair{twice, "line 9: expected each fault rule once"}}) {
        WriteFile(home_ / "state", text);
        EXPECT_EQ(Library().InitUSB(), 0);
        const auto status = Tool({"status"});
        EXPECT_EQ(status.exitCode, 1);
        EXPECT_NE(status.err.find(says), std::string::npos) << status.err;
    }
    WriteFile(home_ / "state", valid);
    EXPECT_EQ(Library().InitUSB(), 5);
}

TEST_F(HostileFolderTest, NothingIsWrittenThroughALinkPlantedInTheFolder) {
    ToolOk({"reset"});
    const fs::path outside = home_.parent_path() / "victim";
    WriteFile(outside, "precious\n");
    fs::create_symlink(outside, home_ / "trace");
    fs::create_symlink(outside, home_ / "state.new");

    EXPECT_EQ(Library().InitUSB(), 5); // a call does not fail for want of its trace
    ToolOk({"set", "type", "6"});
    EXPECT_EQ(Library().InitUSB(), 6);
    EXPECT_EQ(FileText(outside), "precious\n");
    EXPECT_FALSE(fs::is_symlink(home_ / "state.new"));
    const auto trace = Tool({"trace"});
    EXPECT_EQ(trace.exitCode, 1);
    EXPECT_NE(trace.err.find("trace: is a symbolic link"), std::string::npos) << trace.err;

    // A lock planted as a link is not created or locked through either.
    fs::remove(home_ / "lock");
    const fs::path absent = home_.parent_path() / "absent";
    fs::create_symlink(absent, home_ / "lock");
    EXPECT_EQ(Tool({"set", "type", "7"}).exitCode, 1);
    EXPECT_FALSE(fs::exists(absent));
}

TEST_F(HostileFolderTest, TheTraceKeepsTheLastCallsOnly) {
    ToolOk({"reset"});
    const std::size_t calls = 2 * sim::StateFolder::TraceCalls + 500;
    for (std::size_t n = 0; n < calls; ++n) {
        Library().CloseUSB();
    }
    Library().InitUSB();
    std::istringstream out(ToolOk({"trace"}));
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), sim::StateFolder::TraceCalls);
    EXPECT_EQ(lines.front().rfind("CloseUSB ", 0), 0u);
    EXPECT_EQ(lines.back().rfind("InitUSB ", 0), 0u);
    EXPECT_LE(fs::file_size(home_ / "trace"), sim::StateFolder::TraceTrimSize + 100);
}

} // namespace
} // namespace simtest
