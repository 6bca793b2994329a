/*
 * Checks where the link library is looked for and what may be loaded. The fixture tests place a
 * complete or incomplete library in a folder and open a connection that searches chosen folders,
 * then read the state and the error text. Outside Windows, further tests cover the folders taken
 * from the environment and the loader's configuration, and the refusal of relative paths and of
 * anything that is not a regular file. The last test checks the default search against the path of
 * the running program.
 */
#include "SimulatedGauge.h"

#include "tests/support/Environment.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#ifndef _WIN32
#include "tests/support/TemporaryFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;

// Adds a "program" folder under the fixture's home. It starts without a library, so each test
// decides what stands there.
class LinkLibrarySearchTest : public SimulatedGauge {
protected:
    void SetUp() override {
        SimulatedGauge::SetUp();
        folder = home / "program";
        fs::create_directories(folder);
    }
    // The system search is off, so a library installed on the machine cannot change the outcome.
    TLinkLibrarySearch programFolderOnly() const { return {{folder.string()}, false}; }
    fs::path folder;
};

TEST_F(LinkLibrarySearchTest, MissingAtTheFirstOpenAndPresentAtTheNext) {
    TUsbConnection connection(ui, programFolderOnly());
    connection.OpenUSBDevice();
    EXPECT_EQ(connection.USBDeviceState().Connected, 0);
    EXPECT_EQ(connection.USBDeviceState().DeviceType, 0);
    EXPECT_EQ(connection.USBDeviceState().DeviceName, "no device");
    // The error gives the full path that was tried, not just the file name.
    EXPECT_NE(connection.LinkLibraryError().find((folder / LinkLibraryFileName).string()),
              std::string::npos)
        << connection.LinkLibraryError();
    EXPECT_TRUE(trace().empty());

    fs::copy_file(VELQUIN_SIM_LIBRARY, folder / LinkLibraryFileName);
    // The search runs again at this open, so a library that arrives later is found without a new
    // connection, and the earlier error is cleared.
    connection.OpenUSBDevice();
    EXPECT_EQ(connection.USBDeviceState().Connected, 1);
    EXPECT_TRUE(connection.LinkLibraryError().empty());
    EXPECT_EQ(fs::path(connection.LinkLibraryPath()), folder / LinkLibraryFileName);
}

TEST_F(LinkLibrarySearchTest, ALibraryLackingAFunctionIsNeverCalled) {
    fs::copy_file(PARTIAL_LINK_LIBRARY, folder / LinkLibraryFileName);
    const fs::path mark = home / "calls";
    // The partial library appends to this file whenever one of its functions is called, so the
    // file's absence proves that none was.
    testsupport::SetEnvironment("PARTIAL_LINK_LIBRARY_MARK", mark.string());
    TUsbConnection connection(ui, programFolderOnly());
    connection.OpenUSBDevice();
    // A second open, because a library refused once must not be called on a later attempt either.
    connection.OpenUSBDevice();
    testsupport::UnsetEnvironment("PARTIAL_LINK_LIBRARY_MARK");
    EXPECT_EQ(connection.USBDeviceState().Connected, 0);
    EXPECT_EQ(connection.USBDeviceState().DeviceType, 0);
    EXPECT_FALSE(fs::exists(mark)) << "a function of the incomplete library was called";
    const std::string& error = connection.LinkLibraryError();
    EXPECT_NE(error.find("SendBulkBuffer"), std::string::npos) << error;
    EXPECT_NE(error.find(LinkLibraryFileName), std::string::npos) << error;

    // Once a complete library stands there, the next open uses it.
    fs::remove(folder / LinkLibraryFileName);
    // copy_file without options fails if the target exists, hence the removal first. The
    // connection that refused the partial library accepts this one.
    fs::copy_file(VELQUIN_SIM_LIBRARY, folder / LinkLibraryFileName);
    connection.OpenUSBDevice();
    EXPECT_EQ(connection.USBDeviceState().Connected, 1);
}

TEST_F(LinkLibrarySearchTest, TheCurrentFolderIsNotSearched) {
    fs::copy_file(VELQUIN_SIM_LIBRARY, folder / LinkLibraryFileName);
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    // The listed folder does not exist and the system search is on, so the copy in the current
    // folder could only be found by way of the current folder.
    TUsbConnection connection(ui, TLinkLibrarySearch{{(home / "elsewhere").string()}, true});
    connection.OpenUSBDevice();
    // The current folder belongs to the whole process, so it is put back before anything is
    // checked.
    fs::current_path(before);
    EXPECT_EQ(connection.USBDeviceState().Connected, 0);
    EXPECT_FALSE(connection.LinkLibraryError().empty());
}

#ifndef _WIN32 // the loader's environment and relative paths are POSIX matters
TEST_F(LinkLibrarySearchTest, ARelativeFolderOrBareNameIsNeverLoaded) {
    fs::copy_file(VELQUIN_SIM_LIBRARY, folder / LinkLibraryFileName);
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    // The current folder holds the library, so "." would find it if relative entries were
    // searched. All four entries must be refused, the empty one included.
    TUsbConnection connection(ui, TLinkLibrarySearch{{"", ".", "program/..", "program"}, false});
    connection.OpenUSBDevice();
    std::string error;
    // A name without a slash would make the system loader run its own search, so Open has to
    // refuse it before the loader sees it.
    const auto bare = platform::DynamicLibrary::Open(LinkLibraryFileName, error);
    const auto relative =
        platform::DynamicLibrary::Open(std::string("./") + LinkLibraryFileName, error);
    fs::current_path(before);
    EXPECT_EQ(connection.USBDeviceState().Connected, 0);
    EXPECT_NE(connection.LinkLibraryError().find("\".\": not an absolute folder, not searched"),
              std::string::npos)
        << connection.LinkLibraryError();
    EXPECT_EQ(bare, nullptr);
    EXPECT_EQ(relative, nullptr);
    // Both calls write to the same string, so this is the message of the second one, for the "./"
    // path.
    EXPECT_EQ(error,
              std::string("./") + LinkLibraryFileName + ": not an absolute path, not loaded");
    EXPECT_TRUE(trace().empty());
}

TEST(SystemLibraryFoldersTest, OnlyAbsoluteFoldersOfTheEnvironmentThenTheLoadersOwn) {
    const char* saved = std::getenv("LD_LIBRARY_PATH");
    // Copied because setenv may invalidate the text that getenv returned; afterwards saved only
    // tells whether the variable was set.
    const std::string previous = saved != nullptr ? saved : "";
    ::setenv("LD_LIBRARY_PATH", ":/opt/one/;relative:.::/opt/two:/opt/one", 1);
    // The value splits at both ':' and ';'. The empty entries, "relative" and "." are dropped,
    // "/opt/one/" loses its slash, and the later "/opt/one" is then a duplicate, leaving /opt/one
    // and /opt/two.
    const std::vector<std::string> folders = platform::SystemLibraryFolders();
    if (saved != nullptr) {
        ::setenv("LD_LIBRARY_PATH", previous.c_str(), 1);
    } else {
        ::unsetenv("LD_LIBRARY_PATH");
    }
    // Two folders from the environment and at least one of the loader's own; stopping here also
    // protects the indexing below.
    ASSERT_GE(folders.size(), 3u);
    EXPECT_EQ(folders[0], "/opt/one");
    EXPECT_EQ(folders[1], "/opt/two");
    for (const std::string& f : folders) {
        EXPECT_TRUE(f.starts_with('/')) << f;
        EXPECT_EQ(std::count(folders.begin(), folders.end(), f), 1) << f;
    }
    EXPECT_TRUE(std::find(folders.begin(), folders.end(), "/usr/lib") != folders.end() ||
                std::find(folders.begin(), folders.end(), "/lib") != folders.end());
#if defined(__x86_64__) && defined(__linux__)
    // The loader's multiarch folders, where Debian keeps its libraries.
    for (const char* multiarch : {"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu"}) {
        // Checked only where the folder exists, since other distributions lay out their libraries
        // differently.
        if (fs::is_directory(multiarch)) {
            EXPECT_NE(std::find(folders.begin(), folders.end(), multiarch), folders.end())
                << multiarch;
        }
    }
#endif
}

TEST(LoaderConfigFoldersTest, FollowsIncludesInOrderWithinBounds) {
    testsupport::TemporaryFolder temporary;
    const fs::path etc = temporary.path();
    fs::create_directories(etc / "ld.so.conf.d");
    auto write = [](const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    };
    // Covers a comment line, trailing slashes and blanks, an include pattern, an empty line, a
    // relative folder, a hwcap line, and a leading tab with a trailing comment. Only the two
    // absolute folders and the include contribute.
    write(etc / "ld.so.conf", "# comment\n"
                              "/opt/first//  \n"
                              "include ld.so.conf.d/*.conf\n"
                              "\n"
                              "relative/folder\n"
                              "hwcap 0 nosegneg\n"
                              "\t/opt/last # after\n");
    write(etc / "ld.so.conf.d/a.conf", "/opt/a\n/opt/first\n");
    write(etc / "ld.so.conf.d/b.conf", "/opt/b\n");
    // The folder stands after 65 KiB of comment. It is missing from the expected answer, so a file
    // this long must add nothing.
    write(etc / "ld.so.conf.d/huge.conf", std::string(65 * 1024, '#') + "\n/opt/huge\n");
    write(etc / "ld.so.conf.d/loop.conf", "include ../ld.so.conf\n");
    // Its name matches the include pattern, and opening a pipe for reading normally waits until a
    // writer comes.
    ASSERT_EQ(::mkfifo((etc / "ld.so.conf.d/pipe.conf").c_str(), 0644), 0);

    // Included again and again through loop.conf, pipe.conf never read:
    // still one answer, at once, each folder once.
    auto answer = std::async(std::launch::async, [&etc] {
        return platform::LoaderConfigFolders((etc / "ld.so.conf").string());
    });
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // The included folders come where the include line stands, between first and last. The
    // /opt/first in a.conf is a repeat and keeps its earlier place.
    EXPECT_EQ(answer.get(),
              (std::vector<std::string>{"/opt/first", "/opt/a", "/opt/b", "/opt/last"}));
    EXPECT_TRUE(platform::LoaderConfigFolders((etc / "absent.conf").string()).empty());
}

// What is not a regular file is never handed to the loader, which would
// wait on a pipe for a writer; the reason names what it is.
TEST(DynamicLibraryTest, WhatIsNotARegularFileIsNeverLoaded) {
    testsupport::TemporaryFolder temporary;
    const fs::path folder = temporary.path();
    const fs::path pipe = folder / "pipe.so";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0755), 0);
    fs::create_directories(folder / "folder.so");
    // A link to a device: the kind is judged by what the link leads to, so this counts as a
    // device.
    fs::create_symlink("/dev/null", folder / "device.so");
    const struct {
        fs::path path;
        std::string says;
    } cases[] = {
        {pipe, ": is a pipe, not loaded"},
        {folder / "folder.so", ": is a folder, not loaded"},
        {folder / "device.so", ": is a device, not loaded"},
        {folder / "absent.so", ": cannot be reached: No such file or directory"},
    };
    for (const auto& c : cases) {
        // Each open runs on its own thread, so one that blocks becomes a reported failure after 20
        // seconds and not a hanging test.
        auto opened = std::async(std::launch::async, [&c] {
            std::string error;
            const bool loaded = platform::DynamicLibrary::Open(c.path.string(), error) != nullptr;
            return std::pair{loaded, error};
        });
        // Opening the pipe for reading and writing without blocking lets a waiting reader through,
        // and closing it gives that reader the end of the file. Without this, get() below would
        // never return.
        if (opened.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Lets a loader waiting on the pipe go: a writer comes and leaves.
            ::close(::open(pipe.c_str(), O_RDWR | O_NONBLOCK));
            ADD_FAILURE() << c.path << ": the open waited";
        }
        const auto [loaded, error] = opened.get();
        EXPECT_FALSE(loaded) << c.path;
        EXPECT_EQ(error, c.path.string() + c.says);
    }
}
#endif

// Asks the system for the program's own path, independently of the code under test. The wide call
// on Windows keeps names that the ANSI code page cannot hold; on the other side the link in /proc
// is resolved to the real file.
fs::path runningProgram() {
#ifdef _WIN32
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
#else
    return fs::canonical("/proc/self/exe");
#endif
}

TEST(DefaultSearchTest, LooksBesideTheProgramFirstThenInItsPrivateLibraryFolder) {
    const TLinkLibrarySearch search = DefaultLinkLibrarySearch();
    const fs::path program = runningProgram().parent_path();
    ASSERT_FALSE(search.folders.empty());
    EXPECT_EQ(fs::path(search.folders.front()), program);
#ifdef _WIN32
    EXPECT_EQ(search.folders.size(), 1u);
#else
    ASSERT_EQ(search.folders.size(), 2u);
    // The second folder is a sibling of the program's own: a program in /usr/bin looks in
    // /usr/lib/emat-manager.
    EXPECT_EQ(fs::path(search.folders[1]), program.parent_path() / "lib" / "emat-manager");
#endif
    EXPECT_TRUE(search.systemSearch);
}

} // namespace
