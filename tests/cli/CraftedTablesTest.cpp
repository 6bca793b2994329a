#include "tests/support/RunProcess.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// Tables crafted with every range end, the values just inside and just
// outside it, values that are no number, and Cyrillic names (and the code
// 0x98, which Windows-1251 leaves undefined), in tests/cli/crafted/. ematcfg
// must show and check them byte for byte as the files beside them say, on
// Linux and on Windows alike: the same program's output wherever it runs.
// The expected files are the Linux ematcfg's output; after a deliberate
// change of it, write them anew with
//   build/bin/ematcfg COMMAND tests/cli/crafted/TABLE >TABLE.COMMAND.out 2>TABLE.COMMAND.err
// (COMMAND show, check, or `show --json` as show-json) and read the diff.
namespace {

namespace fs = std::filesystem;

struct Crafted {
    const char* table;
    std::vector<std::string> command;
    const char* expected; // the name of the files of its output
    int exitCode;
};

class CraftedTablesTest : public testing::TestWithParam<Crafted> {};

TEST_P(CraftedTablesTest, OutputAsExpectedByteForByte) {
    const Crafted& c = GetParam();
    const fs::path folder = CRAFTED_TABLES;
    std::vector<std::string> arguments{EMATCFG};
    arguments.insert(arguments.end(), c.command.begin(), c.command.end());
    arguments.push_back((folder / c.table).string());
    const testsupport::ProcessResult result =
        testsupport::run(arguments, {{"LC_ALL", "C.UTF-8"}, {"LANG", ""}});
    const std::string expected = std::string(c.table) + "." + c.expected;
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, testsupport::ReadFile(folder / (expected + ".out")));
    EXPECT_EQ(result.err, testsupport::ReadFile(folder / (expected + ".err")));
    if (c.exitCode != 0) {
        EXPECT_TRUE(testsupport::Contains(result.out, "out of range")) << "crafted as meant";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CraftedTablesTest,
                         testing::Values(Crafted{"crafted.ecf", {"show"}, "show", 0},
                                         Crafted{"crafted.ecf", {"show", "--json"}, "show-json", 0},
                                         Crafted{"crafted.ecf", {"check"}, "check", 1},
                                         Crafted{"crafted.mcf", {"show"}, "show", 0},
                                         Crafted{"crafted.mcf", {"show", "--json"}, "show-json", 0},
                                         Crafted{"crafted.mcf", {"check"}, "check", 1}),
                         [](const testing::TestParamInfo<Crafted>& row) {
                             std::string name =
                                 std::string(row.param.table) + "_" + row.param.expected;
                             for (char& character : name) {
                                 character = character == '.' || character == '-' ? '_' : character;
                             }
                             return name;
                         });

} // namespace
