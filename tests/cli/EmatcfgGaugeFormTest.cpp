// Names and values as the gauge holds them: what import takes, what it
// rounds, and the one notion of "equal" of diff --gauge and send
// --only-different.
#include "tests/cli/EmatcfgFixture.h"

namespace {

using namespace ematcfgtest;
const auto& has = testsupport::Contains;
const auto& readFile = testsupport::ReadFile;

const char* const EmatHeader = "number,name,delay,low_limit,start_gain\r\n";

TEST_F(EmatcfgTest, ImportTakesNamesByTheNameDialogsRules) {
    struct Case {
        const char* name;
        const char* says; // nullptr: taken
        const char* exported;
    };
    for (const Case& c : {
             Case{"abв", nullptr, "ABВ"},
             Case{"\"ABCDEFG \"", nullptr, "ABCDEFG"},
             Case{R"(a\x01\x2e)", nullptr, R"(A\x01\x2E)"},
             Case{"A.B", "row 2, column name: Found forbidden symbol: \".\"", nullptr},
             Case{"A#B!", "row 2, column name: Found forbidden symbols: \"#!\"", nullptr},
             Case{"№1", "Found forbidden symbol: \"№\"", nullptr},
             Case{R"(A\qB)", "a backslash that starts no \\xHH", nullptr},
             Case{R"(A\x4)", "a backslash that starts no \\xHH", nullptr},
             Case{R"(A\x2FB)", "the gauge ends a name at \"/\"", nullptr},
             Case{"\"   \"", "row 2, column name: Config name cant't be blank!", nullptr},
             Case{"", "Config name cant't be blank!", nullptr},
         }) {
        fs::remove(file("out.ecf"));
        writeFile(file("in.csv"), std::string(EmatHeader) + "3," + c.name + ",0.5,0.32,40\r\n");
        const ProcessResult result =
            ematcfg({"import", path("in.csv"), "--kind", "emat", "-o", path("out.ecf")});
        if (c.says != nullptr) {
            EXPECT_EQ(result.exitCode, 2) << c.name;
            EXPECT_TRUE(has(result.err, c.says)) << c.name << ": " << result.err;
            EXPECT_FALSE(fs::exists(file("out.ecf"))) << c.name;
            continue;
        }
        ASSERT_EQ(result.exitCode, 0) << c.name << ": " << result.err;
        const auto rows = testsupport::Lines(ematcfg({"export", path("out.ecf"), "--csv"}).out);
        ASSERT_EQ(rows.size(), 21u);
        EXPECT_TRUE(rows[3].starts_with(std::string("3,\"") + c.exported + " ")) << rows[3];
    }
}

TEST_F(EmatcfgTest, ImportSaysWhatTheGaugeWillHoldAndTheFileGetsIt) {
    // The low limit goes in steps of 0.04, the delay of 0.001, the gain of 0.01.
    writeFile(file("in.csv"), std::string(EmatHeader) + "3,AB,0.5,0.1,40\r\n\r\n" +
                                  "5,CD,0.4444,0.2,36.557\r\n6,EF,0.5,0.12,36.5\r\n");
    const ProcessResult result =
        ematcfg({"import", path("in.csv"), "--kind", "emat", "-o", path("out.ecf")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string csv = path("in.csv");
    EXPECT_EQ(
        testsupport::Lines(result.err),
        (std::vector<std::string>{"note: " + csv +
                                      ": line 2, column low_limit: 0.1 is held by the gauge as "
                                      "0.12, which the file gets",
                                  "note: " + csv +
                                      ": line 4, column delay: 0.4444 is held by the gauge as "
                                      "0.444, which the file gets",
                                  "note: " + csv +
                                      ": line 4, column start_gain: 36.557 is held by the gauge "
                                      "as 36.56, which the file gets"}));
    const auto rows = testsupport::Lines(ematcfg({"export", path("out.ecf"), "--csv"}).out);
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows[3], "3,\"AB      \",0.5,0.12,40");
    EXPECT_EQ(rows[5], "5,\"CD      \",0.444,0.2,36.56");
    EXPECT_EQ(rows[6], "6,\"EF      \",0.5,0.12,36.5");
}

// A byte-order mark is skipped once; a second one is named, not left as an
// unseen start of the first column's name.
TEST_F(EmatcfgTest, ADoubledByteOrderMarkIsNamed) {
    for (const std::string bom : {"\xEF\xBB\xBF", "\xEF\xBB\xBF\xEF\xBB\xBF"}) {
        writeFile(file("in.csv"), bom + EmatHeader + "3,AB,0.5,0.32,40\r\n");
        const ProcessResult result =
            ematcfg({"import", path("in.csv"), "--kind", "emat", "-o", path("out.ecf")});
        EXPECT_EQ(result.exitCode, bom.size() == 3 ? 0 : 2) << result.err;
        EXPECT_EQ(has(result.err, "line 1: a second byte-order mark (U+FEFF, bytes EF BB BF)"),
                  bom.size() == 6)
            << result.err;
    }
}

// A file holding a value between two of the gauge's steps (written by hand,
// or by an older import): diff --gauge and send --only-different agree on it
// before the send and after it.
TEST_F(EmatcfgTest, DiffWithTheGaugeAndSendOnlyDifferentAgree) {
    ASSERT_EQ(ematcfg({"receive", "emat", "-o", path("p.ecf")}).exitCode, 0);
    auto lines = testsupport::Lines(readFile(file("p.ecf")));
    ASSERT_EQ(lines[17], "EMAT_LOW_LIMIT:160"); // record 1: 0.16
    lines[17] = "EMAT_LOW_LIMIT:100";           // 0.1
    std::string edited;
    for (const auto& line : lines) {
        edited += line + "\r\n";
    }
    writeFile(file("p.ecf"), edited);

    const ProcessResult before = ematcfg({"diff", path("p.ecf"), "--gauge"});
    EXPECT_EQ(before.exitCode, 1);
    EXPECT_EQ(testsupport::Lines(before.out),
              std::vector<std::string>{"record 1 low_limit: 0.12 | 0.16"});
    const ProcessResult dry = ematcfg({"send", path("p.ecf"), "--only-different", "--dry-run"});
    EXPECT_EQ(testsupport::Lines(dry.out), std::vector<std::string>{"would send records: 1"});

    ASSERT_EQ(ematcfg({"send", path("p.ecf"), "--only-different"}).exitCode, 0);
    const ProcessResult after = ematcfg({"diff", path("p.ecf"), "--gauge"});
    EXPECT_EQ(after.exitCode, 0) << after.out;
    EXPECT_TRUE(after.out.empty()) << after.out;
    const ProcessResult again = ematcfg({"send", path("p.ecf"), "--only-different", "--dry-run"});
    EXPECT_EQ(testsupport::Lines(again.out), std::vector<std::string>{"would send records: none"});

    // Bytes no field shows (the name in upper case on the gauge) differ for both.
    sim("poke emat 1 5354442d3520202f3002"
        "03100e"); // "STD-5", 0.56, 0.12, 36
    const ProcessResult cased = ematcfg({"diff", path("p.ecf"), "--gauge"});
    EXPECT_EQ(cased.exitCode, 1);
    EXPECT_TRUE(has(cased.out, "record 1: bytes differ that no field shows")) << cased.out;
    const ProcessResult resend = ematcfg({"send", path("p.ecf"), "--only-different", "--dry-run"});
    EXPECT_EQ(testsupport::Lines(resend.out), std::vector<std::string>{"would send records: 1"});
}

TEST_F(EmatcfgTest, DiffWithTheGaugeNotesOtherVersionsWithoutCountingThem) {
    sim("set versions 3 1 4");
    ASSERT_EQ(ematcfg({"receive", "emat", "-o", path("p.ecf")}).exitCode, 0);
    ASSERT_EQ(ematcfg({"export", path("p.ecf"), "--csv", "-o", path("p.csv")}).exitCode, 0);
    ASSERT_EQ(ematcfg({"import", path("p.csv"), "--kind", "emat", "-o", path("q.ecf")}).exitCode,
              0);
    const ProcessResult diff = ematcfg({"diff", path("q.ecf"), "--gauge"});
    EXPECT_EQ(diff.exitCode, 0) << diff.out;
    EXPECT_TRUE(diff.out.empty()) << diff.out;
    EXPECT_TRUE(has(diff.err, "note: the file's configs versions 0.0.0 are not the gauge's 3.1.4"))
        << diff.err;
}

// A receive that could not keep what it reads fails before it reads.
TEST_F(EmatcfgTest, ReceiveIntoAMissingFolderOrOntoAFolderReadsNothing) {
    fs::create_directory(file("folder"));
    writeFile(file("plain"), "");
    struct Case {
        std::string out;
        std::string says;
    };
    for (const Case& c :
         {Case{path("folder"), path("folder") + ": is a folder, not a file"},
          Case{path("absent/p.ecf"), "the folder " + path("absent") + " does not exist"},
          Case{path("plain/p.ecf"), "the folder " + path("plain") + " is not a folder"}}) {
        sim("trace --clear");
        const ProcessResult result = ematcfg({"receive", "emat", "-o", c.out});
        EXPECT_EQ(result.exitCode, 2) << c.out;
        EXPECT_TRUE(has(result.err, c.says)) << result.err;
        EXPECT_TRUE(trace().empty()) << c.out << ": the gauge was used";
    }
}

} // namespace
