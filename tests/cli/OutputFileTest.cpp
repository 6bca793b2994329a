// ematcfg never writes over its own input, nor over a file of the other
// format unless told to.
#include "tests/support/RunProcess.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
const auto& has = testsupport::Contains;
const auto& readFile = testsupport::ReadFile;
using testsupport::ProcessResult;

class OutputFileTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ematcfg({"receive", "materials", "-o", path("orig.mcf")}).exitCode, 0);
        ASSERT_EQ(ematcfg({"export", path("orig.mcf"), "--csv", "-o", path("orig.csv")}).exitCode,
                  0);
        config = readFile(file("orig.mcf"));
        csv = readFile(file("orig.csv"));
    }
    ProcessResult ematcfg(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), EMATCFG);
        return testsupport::run(arguments, {{"VELQUIN_SIM_HOME", path("sim")},
                                            {"VELQUIN_DEVICE_EVENTS", path("events")},
                                            {"EMATCFG_FAKE_CLOCK", "1"},
                                            {"LC_ALL", "C.UTF-8"}});
    }
    fs::path file(const std::string& name) const { return folder.path() / name; }
    std::string path(const std::string& name) const { return file(name).string(); }

    testsupport::TemporaryFolder folder;
    std::string config;
    std::string csv;
};

// The same file by any name: itself, a hard link, a symbolic link. --force
// does not change that, as the input would be gone.
TEST_F(OutputFileTest, TheOutputIsNeverTheInput) {
    fs::create_hard_link(file("orig.mcf"), file("hard.mcf"));
    fs::create_symlink(file("orig.csv"), file("soft.csv"));
    const struct {
        std::vector<std::string> arguments;
        std::string output;
    } cases[] = {
        {{"export", path("orig.mcf"), "--csv", "-o", path("orig.mcf")}, "orig.mcf"},
        {{"export", path("orig.mcf"), "--csv", "-o", path("hard.mcf"), "--force"}, "hard.mcf"},
        {{"import", path("orig.csv"), "--kind", "materials", "-o", path("orig.csv"), "--force"},
         "orig.csv"},
        {{"import", path("orig.csv"), "--kind", "materials", "-o", path("soft.csv")}, "soft.csv"},
    };
    for (const auto& c : cases) {
        const ProcessResult result = ematcfg(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.output;
        EXPECT_TRUE(has(result.err, path(c.output) + ": is the same file as the input "))
            << result.err;
        EXPECT_EQ(readFile(file("orig.mcf")), config);
        EXPECT_EQ(readFile(file("orig.csv")), csv);
    }
}

// A config file is not replaced by CSV, nor CSV by a config file, unless
// --force says so; each kind is known by what the file holds.
TEST_F(OutputFileTest, AFileOfTheOtherFormatIsReplacedOnlyWithForce) {
    fs::copy_file(file("orig.mcf"), file("config.txt"));
    fs::copy_file(file("orig.csv"), file("table.dat"));
    const struct {
        std::vector<std::string> arguments;
        std::string output;
        std::string says;
    } cases[] = {
        {{"export", path("orig.mcf"), "--csv", "-o", path("config.txt")},
         "config.txt",
         "holds a config file, not replaced by CSV (--force replaces it)"},
        {{"import", path("orig.csv"), "--kind", "materials", "-o", path("table.dat")},
         "table.dat",
         "holds CSV, not replaced by a config file (--force replaces it)"},
        {{"receive", "materials", "-o", path("table.dat")},
         "table.dat",
         "holds CSV, not replaced by a config file (--force replaces it)"},
    };
    for (const auto& c : cases) {
        const std::string before = readFile(file(c.output));
        const ProcessResult refused = ematcfg(c.arguments);
        EXPECT_EQ(refused.exitCode, 2) << c.output;
        EXPECT_TRUE(has(refused.err, path(c.output) + ": " + c.says)) << refused.err;
        EXPECT_EQ(readFile(file(c.output)), before);
    }
    for (auto c : cases) {
        c.arguments.push_back("--force");
        const ProcessResult forced = ematcfg(c.arguments);
        EXPECT_EQ(forced.exitCode, 0) << forced.err;
    }
    EXPECT_EQ(readFile(file("config.txt")), csv);
    EXPECT_EQ(readFile(file("table.dat")), config);
    // A file of the same format is replaced as ever.
    EXPECT_EQ(ematcfg({"export", path("orig.mcf"), "--csv", "-o", path("config.txt")}).exitCode, 0);
}

// An output named for the other table, or named as a config file but given
// CSV, is written, with a warning.
TEST_F(OutputFileTest, AnOutputNamedForSomethingElseIsWarnedOf) {
    const struct {
        std::vector<std::string> arguments;
        std::string warning;
    } cases[] = {
        {{"receive", "emat", "-o", path("x.mcf")},
         "warning: " + path("x.mcf") +
             ": named as a materials config file, but it gets the EMAT "
             "table\n"},
        {{"import", path("orig.csv"), "--kind", "materials", "-o", path("y.ecf")},
         "warning: " + path("y.ecf") +
             ": named as an EMAT config file, but it gets the materials "
             "table\n"},
        {{"export", path("orig.mcf"), "--csv", "-o", path("z.MCF")},
         "warning: " + path("z.MCF") + ": named as a materials config file, but it gets CSV\n"},
        {{"receive", "materials", "-o", path("fine.mcf")}, ""},
    };
    for (const auto& c : cases) {
        const ProcessResult result = ematcfg(c.arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        if (c.warning.empty()) {
            EXPECT_FALSE(has(result.err, "warning")) << result.err;
        } else {
            EXPECT_TRUE(has(result.err, c.warning)) << result.err;
        }
    }
}

} // namespace
