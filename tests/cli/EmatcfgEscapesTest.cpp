// Every name from outside that ematcfg prints, in messages and listings, is
// escaped: each byte of a C0, C1 or bidirectional control and each byte that
// is not UTF-8 as \xHH. Names of raw bytes: POSIX by nature.
#include "tests/support/RunProcess.h"
#include "tests/support/SimulatedGaugeHome.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;
using testsupport::ProcessResult;

// An 8-bit CSI, a right-to-left override, two bytes that are no UTF-8 and
// the last C1 control; and the same as ematcfg must show it.
const std::string hostile = "n\x9B"
                            "\xE2\x80\xAE"
                            "\xFF\xFE"
                            "\xC2\x9F"
                            "z";
// Each byte of a control or of broken UTF-8 becomes four characters, so the one character E2 80 AE
// turns into three escapes. The plain n and z at the ends pass unchanged.
const std::string shown = "n\\x9B\\xE2\\x80\\xAE\\xFF\\xFE\\xC2\\x9Fz";

// Declared ahead because the fixture and its case type name each other: a case's function takes
// the fixture, and the fixture is parameterised by the case.
class EmatcfgEscapesTest;

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores. The function does the case's own setup and returns
// the result of the command under test.
struct EscapeCase {
    const char* name;
    std::function<ProcessResult(EmatcfgEscapesTest&)> run;
    // What the output says, with `shown` for the name and `{}` for the
    // test's folder.
    std::string says;

    // GoogleTest finds this by argument-dependent lookup and shows the case by its name; without
    // it a failure would print the raw bytes of the struct.
    friend void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.name; }
};

// Members are public because the lambdas of the cases are no members and reach them through a
// reference. GoogleTest builds a new fixture for each case, so none sees another's files or gauge.
class EmatcfgEscapesTest : public testing::TestWithParam<EscapeCase> {
public:
    ProcessResult ematcfg(std::vector<std::string> arguments,
                          std::map<std::string, std::string> env = {}) {
        arguments.insert(arguments.begin(), EMATCFG);
        // merge and emplace leave keys that are already there, so what the caller passes, such as
        // XDG_DATA_HOME, wins over the gauge's environment and the defaults.
        env.merge(gauge.Environment());
        env.emplace("EMATCFG_FAKE_CLOCK", "1");
        env.emplace("LC_ALL", "C.UTF-8");
        return testsupport::run(arguments, env);
    }
    std::string path(const std::string& name) const { return (folder.path() / name).string(); }
    // The environment whose backups folder lies under the hostile name.
    std::map<std::string, std::string> hostileData() const {
        return {{"XDG_DATA_HOME", path(hostile)}};
    }
    // A table received from the gauge, in `name`.
    void received(const std::string& name) {
        // ASSERT_EQ needs a function that returns void. On failure it leaves only this helper, not
        // the case that called it.
        ASSERT_EQ(ematcfg({"receive", "emat", "-o", path(name)}).exitCode, 0);
    }

    testsupport::TemporaryFolder folder;
    testsupport::SimulatedGaugeHome gauge;
};

// Output and errors are searched as one text, because some cases show the name in a listing and
// others in a message. The escaped form must be there and the raw bytes must not, so printing both
// forms fails too.
TEST_P(EmatcfgEscapesTest, TheNameIsShownEscaped) {
    const EscapeCase& c = GetParam();
    const ProcessResult result = c.run(*this);
    const std::string output = result.out + result.err;
    std::string says = c.says;
    // Only the first placeholder is replaced; no case has more than one, and two have none.
    if (const std::size_t at = says.find("{}"); at != std::string::npos) {
        says.replace(at, 2, folder.path().string());
    }
    EXPECT_NE(output.find(says), std::string::npos) << says << "\nin:\n" << output;
    // Sequences of several bytes are sought whole, since a lead byte such as E2 also begins
    // harmless characters.
    for (const std::string raw : {"\x9B", "\xE2\x80\xAE", "\xFF", "\xFE", "\xC2\x9F"}) {
        EXPECT_EQ(output.find(raw), std::string::npos) << "a raw byte of the name in:\n" << output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, EmatcfgEscapesTest,
    testing::Values(
        EscapeCase{"AFileThatCannotBeOpened",
                   [](EmatcfgEscapesTest& test) {
                       return test.ematcfg({"show", test.path(hostile + ".ecf")});
                   },
                   "{}/" + shown + ".ecf: cannot be opened"},
        EscapeCase{"TheInputOfExportsSameFileRefusal",
                   [](EmatcfgEscapesTest& test) {
                       test.received(hostile + ".ecf");
                       // The link leads back to the input under another name, so the refusal has
                       // to compare the files and not their paths.
                       fs::create_symlink(test.path(hostile + ".ecf"), test.path("same.csv"));
                       return test.ematcfg({"export", test.path(hostile + ".ecf"), "--csv", "-o",
                                            test.path("same.csv")});
                   },
                   "same.csv: is the same file as the input {}/" + shown + ".ecf;"},
        EscapeCase{"TheBackupASendNames",
                   [](EmatcfgEscapesTest& test) {
                       // The table sent has a plain name, so the hostile one can reach the output
                       // only through the backups folder.
                       test.received("p.ecf");
                       return test.ematcfg({"send", test.path("p.ecf")}, test.hostileData());
                   },
                   "backup of the gauge's table before the send: {}/" + shown +
                       "/emat-manager/backups/"},
        EscapeCase{
            "TheFolderOfNoBackups",
            [](EmatcfgEscapesTest& test) { return test.ematcfg({"backups"}, test.hostileData()); },
            "no backups in {}/" + shown + "/emat-manager/backups\n"},
        EscapeCase{"TheFolderInTheListOfBackups",
                   [](EmatcfgEscapesTest& test) {
                       test.received("p.ecf");
                       // This send makes the backup that the listing then shows.
                       EXPECT_EQ(
                           test.ematcfg({"send", test.path("p.ecf")}, test.hostileData()).exitCode,
                           0);
                       return test.ematcfg({"backups"}, test.hostileData());
                   },
                   "  {}/" + shown + "/emat-manager/backups/"},
        EscapeCase{"TheFolderOfABackupThatCannotBeMade",
                   [](EmatcfgEscapesTest& test) {
                       test.received("p.ecf");
                       // A plain file takes the folder's place, so no folder can be created below
                       // it and the backup fails.
                       std::ofstream(test.path(hostile)) << "a file where a folder should be";
                       return test.ematcfg({"send", test.path("p.ecf")}, test.hostileData());
                   },
                   "saved in the backups folder {}/" + shown + "/emat-manager/backups: "},
        EscapeCase{"BothFilesOfADiffOfTwoKinds",
                   [](EmatcfgEscapesTest& test) {
                       // Neither file exists: the kinds are told from the extensions before a file
                       // is opened. The second name is given without a folder, hence one
                       // placeholder in the expected text.
                       return test.ematcfg({"diff", test.path(hostile + ".ecf"), hostile + ".mcf"});
                   },
                   "{}/" + shown + ".ecf and " + shown + ".mcf hold different kinds"},
        EscapeCase{"TheKindOption",
                   [](EmatcfgEscapesTest& test) {
                       return test.ematcfg({"import", test.path("in.csv"), "--kind", hostile, "-o",
                                            test.path("out.ecf")});
                   },
                   "--kind takes emat or materials, not \"" + shown + "\""},
        EscapeCase{"AColumnOfACsvFile",
                   [](EmatcfgEscapesTest& test) {
                       // Binary mode keeps the line end as written. The header counts as row 1 in
                       // the message.
                       std::ofstream(test.path("in.csv"), std::ios::binary)
                           << "number,name," << hostile << "\r\n";
                       return test.ematcfg({"import", test.path("in.csv"), "--kind", "emat", "-o",
                                            test.path("out.ecf")});
                   },
                   "row 1: unknown column \"" + shown + "\""}),
    [](const testing::TestParamInfo<EscapeCase>& row) { return row.param.name; });

} // namespace
