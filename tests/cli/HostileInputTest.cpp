#include "tests/support/AsUnprivileged.h"
#include "tests/support/Lines.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
const auto& readFile = testsupport::ReadFile;
using testsupport::ProcessResult;

// ematcfg as a careless user or an attacker drives it: files that are not
// files, huge inputs, options where values belong.
class HostileInputTest : public testing::Test {
protected:
    ProcessResult ematcfg(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), EMATCFG);
        return testsupport::run(arguments, environment());
    }
    ProcessResult sim(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), VELQUIN_SIM_TOOL);
        return testsupport::run(arguments, environment());
    }
    std::map<std::string, std::string> environment() const {
        return {{"VELQUIN_SIM_HOME", path("sim")},
                {"VELQUIN_DEVICE_EVENTS", path("events")},
                {"EMATCFG_FAKE_CLOCK", "1"},
                {"LC_ALL", "C.UTF-8"}};
    }
    fs::path file(const std::string& name) const { return folder.path() / name; }
    std::string path(const std::string& name) const { return file(name).string(); }

    testsupport::TemporaryFolder folder;
};

TEST_F(HostileInputTest, ReadersRefuseWhatIsNotABoundedRegularFile) {
    ASSERT_EQ(::mkfifo(file("fifo.ecf").c_str(), 0644), 0);
    std::ofstream(file("sparse.ecf")).close();
    fs::resize_file(file("sparse.ecf"), std::uintmax_t{4} << 30);
    std::ofstream(file("sparse.csv")).close();
    fs::resize_file(file("sparse.csv"), std::uintmax_t{4} << 30);
    const struct {
        std::vector<std::string> arguments;
        std::string says;
    } cases[] = {
        {{"show", "/dev/zero", "--kind", "emat"}, "/dev/zero: is not a regular file"},
        {{"show", path("fifo.ecf")}, path("fifo.ecf") + ": is not a regular file"},
        {{"show", path("sparse.ecf")}, path("sparse.ecf") + ": is larger than 1 MiB"},
        {{"show", path("absent.ecf")},
         path("absent.ecf") + ": cannot be opened: No such file or directory"},
        {{"import", "/dev/zero", "--kind", "emat", "-o", path("out.ecf")},
         "/dev/zero: is not a regular file"},
        {{"import", path("fifo.ecf"), "--kind", "emat", "-o", path("out.ecf")},
         path("fifo.ecf") + ": is not a regular file"},
        {{"import", path("sparse.csv"), "--kind", "emat", "-o", path("out.ecf")},
         path("sparse.csv") + ": is larger than 1 MiB"},
        {{"import", path("absent.csv"), "--kind", "emat", "-o", path("out.ecf")},
         path("absent.csv") + ": cannot be opened: No such file or directory"},
    };
    for (const auto& c : cases) {
        const ProcessResult result = ematcfg(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.says;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
    EXPECT_FALSE(fs::exists(file("out.ecf")));
}

TEST_F(HostileInputTest, AHugeCsvCellIsQuotedCutShort) {
    std::ofstream(file("in.csv"), std::ios::binary)
        << "number,name,delay,low_limit,start_gain\r\n1," << std::string(900'000, 'A')
        << ",0.5,0.32,40\r\n";
    const ProcessResult result =
        ematcfg({"import", path("in.csv"), "--kind", "emat", "-o", path("out.ecf")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("row 2: a field longer than 256 characters: \"AAAA"),
              std::string::npos)
        << result.err.substr(0, 300);
    EXPECT_LT(result.err.size(), 300u);
}

TEST_F(HostileInputTest, AnOptionIsNotTakenForAFileName) {
    std::ofstream(file("in.csv")) << "number,name,delay,low_limit,start_gain\r\n";
    const ProcessResult result =
        testsupport::run({"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" import in.csv -o --kind emat",
                          folder.path().string(), EMATCFG});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("-o needs a value, not the option --kind"), std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(file("--kind")));
}

// Whatever name the gauge holds survives export and import byte for byte,
// each byte a typed name may not hold written as \xHH, so that none reaches
// a terminal raw.
TEST_F(HostileInputTest, EveryNameByteTheGaugeHoldsRoundTripsThroughCsv) {
    const struct {
        const char* bytes; // the ten name bytes on the gauge
        const char* field; // the name's CSV field
    } cases[] = {
        {"9841202020202020202f", R"("\x98A        ")"}, // the byte Windows-1251 leaves undefined
        {"1b5b324a0d0a4120202f", R"("\x1B\x5B2J\x0D\x0AA   ")"},
        {"6101627f20202020202f", R"("A\x01B\x7F      ")"},
        {"612e625c2c22b9202f20", R"("A\x2EB\x5C\x2C\x22\xB9   ")"},
        {"2f202020202020202020", R"(\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20)"},
        {"20202061202020202f20", R"("   A      ")"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(sim({"poke", "materials", "3", std::string(c.bytes) + "1817000000"}).exitCode, 0);
        ASSERT_EQ(ematcfg({"receive", "materials", "-o", path("a.mcf")}).exitCode, 0);
        const ProcessResult exported =
            ematcfg({"export", path("a.mcf"), "--csv", "-o", path("a.csv")});
        ASSERT_EQ(exported.exitCode, 0) << exported.err;
        const auto rows = testsupport::Lines(readFile(file("a.csv")));
        ASSERT_EQ(rows.size(), 61u) << c.bytes;
        EXPECT_EQ(rows[3], std::string("3,") + c.field + ",5912,0.23268417335473515") << c.bytes;
        fs::remove(file("b.mcf"));
        const ProcessResult imported = ematcfg({"import", path("a.csv"), "--kind", "materials",
                                                "-o", path("b.mcf"), "--versions", "1.0.0"});
        ASSERT_EQ(imported.exitCode, 0) << c.bytes << ": " << imported.err;
        EXPECT_EQ(readFile(file("b.mcf")), readFile(file("a.mcf"))) << c.bytes;
    }
}

// A control character in any CSV field is refused with the line the row
// starts on and the field: a NUL would cut the name short unseen, a line
// break split it, the others move the cursor where the name is shown.
TEST_F(HostileInputTest, ImportRefusesControlCharactersNamingTheLineAndField) {
    const std::string header = "number,name,delay,low_limit,start_gain\r\n";
    const struct {
        const char* name;
        std::string rows;
        std::string says;
    } cases[] = {
        {"tab", "1,\"A\tB\",0.5,0.32,40\r\n", "line 2, column name: \"A\\tB\""},
        {"^A",
         "1,A\x01"
         "B,0.5,0.32,40\r\n",
         "line 2, column name: \"A\\u0001B\""},
        {"NUL", std::string("1,\"A\0B\",0.5,0.32,40\r\n", 21),
         "line 2, column name: \"A\\u0000B\""},
        {"line feed", "1,\"A\nB\",0.5,0.32,40\r\n", "line 2, column name: \"A\\nB\""},
        {"DEL after an empty line and a clean row",
         "\r\n1,A,0.5,0.32,40\r\n2,B\x7F,0.5,0.32,40\r\n", "line 4, column name: \"B\\u007f\""},
        {"escape in a value", "1,A,0.5\x1B,0.32,40\r\n", "line 2, column delay: \"0.5\\u001b\""},
        {"in the header", "", "line 1, field 2: \"na\\tme\""},
    };
    for (const auto& c : cases) {
        const std::string text =
            c.rows.empty() ? std::string("number,\"na\tme\",delay,low_limit,start_gain\r\n")
                           : header + c.rows;
        std::ofstream(file("in.csv"), std::ios::binary) << text;
        const ProcessResult result =
            ematcfg({"import", path("in.csv"), "--kind", "emat", "-o", path("out.ecf")});
        EXPECT_EQ(result.exitCode, 2) << c.name;
        EXPECT_NE(result.err.find(path("in.csv") + ": " + c.says + " holds a control character"),
                  std::string::npos)
            << c.name << ": " << result.err;
        EXPECT_FALSE(fs::exists(file("out.ecf"))) << c.name;
    }
}

// Another user plants a link in a sticky folder open to all, as /tmp, to a
// file only root may read: root's receive refuses to write through it, as
// the kernel's protected_symlinks rule would, whether or not that is on.
TEST_F(HostileInputTest, AReceiveAsRootDoesNotWriteThroughALinkAnotherUserPlanted) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to receive as root through a link another user planted";
    }
    fs::create_directories(file("shared"));
    ASSERT_EQ(::chmod(path("shared").c_str(), 01777), 0);
    std::ofstream(file("x.txt")) << "root's own\n";
    ASSERT_EQ(::chmod(path("x.txt").c_str(), 0600), 0);
    for (const std::string& lead : {path("x.txt"), path("made.txt")}) {
        fs::remove(file("shared/e2.mcf"));
        const auto planted = testsupport::AsUnprivileged([this, &lead] {
            const bool ok = ::symlink(lead.c_str(), path("shared/e2.mcf").c_str()) == 0;
            return std::pair{ok, std::string()};
        });
        ASSERT_TRUE(planted.ran && planted.ok) << "the link could not be planted as nobody";
        const ProcessResult result = ematcfg({"receive", "materials", "-o", path("shared/e2.mcf")});
        EXPECT_EQ(result.exitCode, 2) << lead;
        EXPECT_NE(result.err.find("not followed: Permission denied"), std::string::npos)
            << result.err;
        EXPECT_EQ(readFile(file("x.txt")), "root's own\n");
        EXPECT_FALSE(fs::exists(file("made.txt")));
    }
}

// A file name reaches the terminal as show prints names: control
// characters as \xHH, so that a name can neither move the cursor nor forge
// a line.
TEST_F(HostileInputTest, FileNamesArePrintedEscaped) {
    const std::string name = path("\x1B[2J\rforged\n.ecf");
    std::ofstream(name) << "PROGRAM NAME:QEL_EMAT\r\n";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"show", name},
          {"show", path("\x1B]0;title\x07.ecf")},
          {"import", path("absent\x1B.csv"), "--kind", "emat", "-o", path("o.ecf")},
          {"no\x1B[31mcommand"}}) {
        const ProcessResult result = ematcfg(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err.find_first_of("\x1B\r\x07"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("\\x1B"), std::string::npos) << result.err;
    }
}

// A candidate for the link library that is not a regular file is never
// handed to the loader, which would wait on a pipe for good: the search
// says what it is and goes on.
TEST_F(HostileInputTest, ALinkLibraryCandidateThatIsNoRegularFileIsPassedOver) {
    fs::create_directories(file("program"));
    fs::copy_file(EMATCFG, file("program/ematcfg"));
    ASSERT_EQ(::mkfifo(file("program/libVelquin.so").c_str(), 0755), 0);
    fs::create_directories(file("folder/libVelquin.so"));
    fs::create_directories(file("device"));
    fs::create_symlink("/dev/zero", file("device/libVelquin.so"));
    fs::create_directories(file("libraries"));
    const auto status = [this] {
        return testsupport::run(
            {path("program/ematcfg"), "status"},
            {{"LD_LIBRARY_PATH", path("folder") + ":" + path("device") + ":" + path("libraries")},
             {"VELQUIN_SIM_HOME", path("sim")},
             {"VELQUIN_DEVICE_EVENTS", path("events")},
             {"LC_ALL", "C.UTF-8"}});
    };
    const ProcessResult refused = status();
    ASSERT_EQ(refused.exitCode, 3) << refused.out << refused.err;
    for (const std::string& says : {path("program/libVelquin.so") + ": is a pipe, not loaded",
                                    path("folder/libVelquin.so") + ": is a folder, not loaded",
                                    path("device/libVelquin.so") + ": is a device, not loaded"}) {
        EXPECT_NE(refused.out.find(says), std::string::npos) << refused.out;
    }

    fs::copy_file(VELQUIN_SIM_LIBRARY, file("libraries/libVelquin.so"));
    const ProcessResult found = status();
    EXPECT_EQ(found.exitCode, 0) << found.out << found.err;
    EXPECT_NE(found.out.find("link library: " + path("libraries/libVelquin.so")), std::string::npos)
        << found.out;
}

// However LD_LIBRARY_PATH is set, the link library is never looked for in
// the current folder: a library there would run the moment it loads.
TEST_F(HostileInputTest, TheLinkLibraryIsNeverLoadedFromTheCurrentFolder) {
    fs::create_directories(file("program"));
    fs::copy_file(EMATCFG, file("program/ematcfg"));
    fs::create_directories(file("current"));
    fs::copy_file(LOAD_MARK_LIBRARY, file("current/libVelquin.so"));
    fs::create_directories(file("libraries"));
    const auto status = [this](const std::string& libraryPath) {
        return testsupport::run({"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" status",
                                 path("current"), path("program/ematcfg")},
                                {{"LD_LIBRARY_PATH", libraryPath},
                                 {"LOAD_MARK", path("loaded")},
                                 {"VELQUIN_SIM_HOME", path("sim")},
                                 {"VELQUIN_DEVICE_EVENTS", path("events")},
                                 {"LC_ALL", "C.UTF-8"}});
    };
    for (const std::string& libraryPath :
         {std::string(":") + path("libraries"), path("libraries") + ":", std::string("."),
          std::string("current"), path("libraries") + "::/nonexistent", std::string()}) {
        const ProcessResult result = status(libraryPath);
        EXPECT_EQ(result.exitCode, 3) << libraryPath << "\n" << result.out << result.err;
        EXPECT_FALSE(fs::exists(file("loaded")))
            << "loaded from the current folder with \"" << libraryPath << "\"";
        EXPECT_NE(result.out.find(path("program/libVelquin.so") + ": not found"), std::string::npos)
            << result.out;
        EXPECT_EQ(result.out.find(" libVelquin.so"), std::string::npos) << result.out;
        fs::remove(file("loaded"));
    }

    // An absolute folder of LD_LIBRARY_PATH is searched, after the program's.
    fs::copy_file(VELQUIN_SIM_LIBRARY, file("libraries/libVelquin.so"));
    const ProcessResult found = status(":" + path("libraries"));
    EXPECT_EQ(found.exitCode, 0) << found.out << found.err;
    EXPECT_NE(found.out.find("link library: " + path("libraries/libVelquin.so")), std::string::npos)
        << found.out;
    EXPECT_FALSE(fs::exists(file("loaded")));
}

} // namespace
