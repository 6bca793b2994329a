// An operator's folders are named in their own language, and not every name
// fits the system's ANSI code page: ematcfg, the link library beside it, the
// simulated gauge's state, the config files and the CSV all live in such a
// folder here, and every name reaches the system unchanged.
#include "device/LinkLibrary.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using testsupport::ProcessResult;

// The UTF-8 form a program takes on every system (path::string() gives the
// ANSI code page on Windows, where "?" stands for what it cannot hold).
std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path fromUtf8(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

const auto& readFile = testsupport::ReadFile;

struct FolderCase {
    const char* name;
    const char* folder; // UTF-8
};

class UnicodeFileNamesTest : public testing::TestWithParam<FolderCase> {
protected:
    void SetUp() override {
        folder_ = temporary_.path() / fromUtf8(GetParam().folder);
        fs::create_directories(folder_);
        // The program and its link library, copied into the folder: the
        // library is looked for beside the program.
        program_ = folder_ / fs::path(EMATCFG).filename();
        fs::copy_file(fs::path(EMATCFG), program_);
        fs::copy_file(fs::path(VELQUIN_SIM_LIBRARY),
                      folder_ / fs::path(VELQUIN_SIM_LIBRARY).filename());
    }

    ProcessResult ematcfg(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), utf8(program_));
        return testsupport::run(arguments, {{"VELQUIN_SIM_HOME", utf8(folder_ / "gauge")},
                                            {"VELQUIN_DEVICE_EVENTS", utf8(folder_ / "events")},
                                            {"EMATCFG_FAKE_CLOCK", "1"},
                                            {"LC_ALL", "C.UTF-8"}});
    }
    std::string path(const char* name) const { return utf8(folder_ / fromUtf8(name)); }

    testsupport::TemporaryFolder temporary_;
    fs::path folder_;
    fs::path program_;
};

TEST_P(UnicodeFileNamesTest, EveryFileInTheFolderIsFoundAndWritten) {
    const ProcessResult status = ematcfg({"status"});
    ASSERT_EQ(status.exitCode, 0) << status.out << status.err;
    // The library was loaded from the folder, and named as it is.
    EXPECT_NE(status.out.find(utf8(folder_)), std::string::npos) << status.out;
    EXPECT_NE(status.out.find(LinkLibraryFileName), std::string::npos) << status.out;

    // "таблица.ecf" and "металлы.mcf"
    const char* probes = "\xD1\x82\xD0\xB0\xD0\xB1\xD0\xBB\xD0\xB8\xD1\x86\xD0\xB0.ecf";
    const char* metals = "\xD0\xBC\xD0\xB5\xD1\x82\xD0\xB0\xD0\xBB\xD0\xBB\xD1\x8B.mcf";
    const ProcessResult received = ematcfg({"receive", "emat", "-o", path(probes)});
    ASSERT_EQ(received.exitCode, 0) << received.err;
    ASSERT_EQ(ematcfg({"receive", "materials", "-o", path(metals)}).exitCode, 0);
    EXPECT_TRUE(fs::is_regular_file(folder_ / fromUtf8(probes)));
    // The simulated gauge kept its state and trace in the folder too.
    EXPECT_TRUE(fs::is_regular_file(folder_ / "gauge" / "trace"));

    const ProcessResult shown = ematcfg({"show", path(probes)});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(ematcfg({"check", path(metals)}).exitCode, 0);

    const ProcessResult exported = ematcfg({"export", path(metals), "--csv", "-o", path("a.csv")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const ProcessResult imported = ematcfg({"import", path("a.csv"), "--kind", "materials", "-o",
                                            path("b.mcf"), "--versions", "1.0.0"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(readFile(folder_ / "b.mcf"), readFile(folder_ / fromUtf8(metals)));
    const ProcessResult same = ematcfg({"diff", path(metals), path("b.mcf")});
    EXPECT_EQ(same.exitCode, 0) << same.out << same.err;

    // A file that is not there is named as given.
    const ProcessResult missing = ematcfg({"show", path("missing.ecf")});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_NE(missing.err.find(path("missing.ecf")), std::string::npos) << missing.err;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnicodeFileNamesTest,
    testing::Values(
        // "Настройки оператора": Cyrillic, in Windows-1251.
        FolderCase{"Cyrillic", "\xD0\x9D\xD0\xB0\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xB9\xD0\xBA"
                               "\xD0\xB8 \xD0\xBE\xD0\xBF\xD0\xB5\xD1\x80\xD0\xB0\xD1\x82\xD0"
                               "\xBE\xD1\x80\xD0\xB0"},
        // "Ρυθμίσεις 😀": Greek and an emoji, in no code page of Russian Windows.
        FolderCase{"GreekAndEmoji", "\xCE\xA1\xCF\x85\xCE\xB8\xCE\xBC\xCE\xAF\xCF\x83\xCE\xB5\xCE"
                                    "\xB9\xCF\x82 \xF0\x9F\x98\x80"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
