/*
 * Checks how DynamicLibrary finds and opens libraries on Windows and looks up their entry points.
 * The tests open the simulated link library itself or copies of it under other names, placed where
 * a search should or should not find them. The fixture notes each copy it makes and removes it
 * after the test, as some lie outside the temporary folder. A failed Open gives a result that
 * tests as false and puts the reason in the error string.
 */
#include "platform/DynamicLibrary.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::DynamicLibrary;

// u8string gives UTF-8 whatever the system's code page. Copying by iterators works whether its
// characters are char or char8_t.
std::string utf8(const fs::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A copy of the simulated link library under a name of the test's own.
class DynamicLibraryWindowsTest : public testing::Test {
protected:
    fs::path copyTo(const fs::path& folder, const std::string& name) {
        const fs::path copy = folder / name;
        // Overwriting lets a test run again when an interrupted run has left its copy behind.
        fs::copy_file(VELQUIN_SIM_LIBRARY, copy, fs::copy_options::overwrite_existing);
        copies_.push_back(copy);
        return copy;
    }
    void TearDown() override {
        // With an error code remove does not throw, so a copy that cannot be deleted does not fail
        // the test.
        std::error_code ignored;
        for (const fs::path& copy : copies_) {
            fs::remove(copy, ignored);
        }
    }
    testsupport::TemporaryFolder temporary_;
    std::vector<fs::path> copies_;
};

TEST_F(DynamicLibraryWindowsTest, EntryPointsAreFoundByTheirExactNamesOnly) {
    std::string error;
    const auto library = DynamicLibrary::Open(VELQUIN_SIM_LIBRARY, error);
    ASSERT_TRUE(library) << error;
    // Compares the files themselves, since the same file may be spelled in different ways.
    EXPECT_TRUE(fs::equivalent(library->Path(), VELQUIN_SIM_LIBRARY)) << library->Path();
    for (const char* name : {"InitUSB", "CloseUSB", "SendServiceBuffer", "CheckServiceBuffer",
                             "CheckBulkBuffer", "SendBulkBuffer"}) {
        EXPECT_NE(library->Symbol(name), nullptr) << name;
    }
    // Neither another case nor the 32-bit decorated form is taken.
    for (const char* name :
         {"initusb", "INITUSB", "_InitUSB@0", "InitUSB@0", "SendBulkBuffer@16"}) {
        EXPECT_EQ(library->Symbol(name), nullptr) << name;
    }
}

TEST_F(DynamicLibraryWindowsTest, ABareNameIsFoundBesideTheProgram) {
    const fs::path copy = copyTo(platform::ExecutableFolder(), "EmatBesideProgram.dll");
    std::string error;
    {
        const auto library = DynamicLibrary::Open("EmatBesideProgram.dll", error);
        ASSERT_TRUE(library) << error;
        EXPECT_TRUE(fs::equivalent(library->Path(), copy)) << library->Path();
    }
}

TEST_F(DynamicLibraryWindowsTest, ABareNameIsNotLookedForInTheCurrentFolderNorOnPath) {
    const fs::path folder = temporary_.path();
    const fs::path copy = copyTo(folder, "EmatNotBesideProgram.dll");
    const fs::path before = fs::current_path();
    // Copied into a string, because the PATH it comes from is changed below.
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    // The folder is made the current one and put first on PATH, so a search of either place would
    // find the copy.
    fs::current_path(folder);
    ::_putenv_s("PATH", (folder.string() + ";" + path).c_str());
    std::string error;
    const auto bare = DynamicLibrary::Open("EmatNotBesideProgram.dll", error);
    ::_putenv_s("PATH", path.c_str());
    // Current folder and PATH belong to the whole process and are put back before any check.
    // Windows also would not delete the temporary folder while it is the current one.
    fs::current_path(before);
    // The message is evaluated only when the check fails, that is when bare holds a library, so
    // the arrow is not used on an empty result.
    EXPECT_FALSE(bare) << "loaded from " << bare->Path();
    EXPECT_NE(error.find("EmatNotBesideProgram.dll: "), std::string::npos) << error;

    error.clear();
    // The full path opens the same copy, which shows that the bare name failed because of the
    // search and not because of the file.
    const auto full = DynamicLibrary::Open(utf8(copy), error);
    EXPECT_TRUE(full) << error;
}

TEST_F(DynamicLibraryWindowsTest, AFolderNameOutsideTheAnsiCodePageIsFound) {
    // Cyrillic letters together with a Greek ω: code page 1251 has no ω, and 1252 has neither. The
    // escapes keep the name independent of the encoding of the source.
    const fs::path folder =
        temporary_.path() / fs::path(u8"\u043F\u0440\u0438\u0431\u043E\u0440 \u03C9");
    fs::create_directory(folder);
    const fs::path copy = copyTo(folder, "Velquin.dll");
    std::string error;
    const auto library = DynamicLibrary::Open(utf8(copy), error);
    ASSERT_TRUE(library) << error;
    EXPECT_NE(library->Symbol("InitUSB"), nullptr);
    EXPECT_EQ(fs::path(library->Path()).filename(), "Velquin.dll");
}

TEST_F(DynamicLibraryWindowsTest, AMissingOrBrokenLibraryIsAnError) {
    const fs::path notALibrary = temporary_.path() / "Broken.dll";
    std::ofstream(notALibrary) << "not a library";
    for (const fs::path& path : {temporary_.path() / "Missing.dll", notALibrary}) {
        std::string error;
        EXPECT_FALSE(DynamicLibrary::Open(utf8(path), error)) << path;
        // Searching backwards from position 0 can match only at the start, so the error must begin
        // with the path.
        EXPECT_EQ(error.rfind(utf8(path) + ": ", 0), 0u) << error;
        // The 2 is the length of the colon and space, so some reason must follow them.
        EXPECT_GT(error.size(), utf8(path).size() + 2) << error;
    }
}

} // namespace
