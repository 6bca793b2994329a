#include "SimulatedGauge.h"

#include "tests/support/Environment.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;

class LinkLibrarySearchTest : public SimulatedGauge {
protected:
    void SetUp() override {
        SimulatedGauge::SetUp();
        folder = home / "program";
        fs::create_directories(folder);
    }
    TLinkLibrarySearch programFolderOnly() const { return {{folder.string()}, false}; }
    fs::path folder;
};

TEST_F(LinkLibrarySearchTest, MissingAtTheFirstOpenAndPresentAtTheNext) {
    TUsbConnection connection(ui, programFolderOnly());
    connection.OpenUSBDevice();
    EXPECT_EQ(connection.USBDeviceState().Connected, 0);
    EXPECT_EQ(connection.USBDeviceState().DeviceType, 0);
    EXPECT_EQ(connection.USBDeviceState().DeviceName, "no device");
    EXPECT_NE(connection.LinkLibraryError().find((folder / LinkLibraryFileName).string()),
              std::string::npos)
        << connection.LinkLibraryError();
    EXPECT_TRUE(trace().empty());

    fs::copy_file(VELQUIN_SIM_LIBRARY, folder / LinkLibraryFileName);
    connection.OpenUSBDevice();
    EXPECT_EQ(connection.USBDeviceState().Connected, 1);
    EXPECT_TRUE(connection.LinkLibraryError().empty());
    EXPECT_EQ(fs::path(connection.LinkLibraryPath()), folder / LinkLibraryFileName);
}

TEST_F(LinkLibrarySearchTest, ALibraryLackingAFunctionIsNeverCalled) {
    fs::copy_file(PARTIAL_LINK_LIBRARY, folder / LinkLibraryFileName);
    const fs::path mark = home / "calls";
    testsupport::SetEnvironment("PARTIAL_LINK_LIBRARY_MARK", mark.string());
    TUsbConnection connection(ui, programFolderOnly());
    connection.OpenUSBDevice();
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
    fs::copy_file(VELQUIN_SIM_LIBRARY, folder / LinkLibraryFileName);
    connection.OpenUSBDevice();
    EXPECT_EQ(connection.USBDeviceState().Connected, 1);
}

TEST_F(LinkLibrarySearchTest, TheCurrentFolderIsNotSearched) {
    fs::copy_file(VELQUIN_SIM_LIBRARY, folder / LinkLibraryFileName);
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    TUsbConnection connection(ui, TLinkLibrarySearch{{(home / "elsewhere").string()}, true});
    connection.OpenUSBDevice();
    fs::current_path(before);
    EXPECT_EQ(connection.USBDeviceState().Connected, 0);
    EXPECT_FALSE(connection.LinkLibraryError().empty());
}

#ifndef _WIN32 // the loader's environment and relative paths are POSIX matters
TEST_F(LinkLibrarySearchTest, ARelativeFolderOrBareNameIsNeverLoaded) {
    fs::copy_file(VELQUIN_SIM_LIBRARY, folder / LinkLibraryFileName);
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    TUsbConnection connection(ui, TLinkLibrarySearch{{"", ".", "program/..", "program"}, false});
    connection.OpenUSBDevice();
    std::string error;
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
    EXPECT_EQ(error,
              std::string("./") + LinkLibraryFileName + ": not an absolute path, not loaded");
    EXPECT_TRUE(trace().empty());
}

TEST(SystemLibraryFoldersTest, OnlyAbsoluteFoldersOfTheEnvironmentThenTheLoadersOwn) {
    const char* saved = std::getenv("LD_LIBRARY_PATH");
    const std::string previous = saved != nullptr ? saved : "";
    ::setenv("LD_LIBRARY_PATH", ":/opt/one/;relative:.::/opt/two:/opt/one", 1);
    const std::vector<std::string> folders = platform::SystemLibraryFolders();
    if (saved != nullptr) {
        ::setenv("LD_LIBRARY_PATH", previous.c_str(), 1);
    } else {
        ::unsetenv("LD_LIBRARY_PATH");
    }
    ASSERT_GE(folders.size(), 3u);
    EXPECT_EQ(folders[0], "/opt/one");
    EXPECT_EQ(folders[1], "/opt/two");
    for (const std::string& f : folders) {
        EXPECT_TRUE(f.starts_with('/')) << f;
        EXPECT_EQ(std::count(folders.begin(), folders.end(), f), 1) << f;
    }
    EXPECT_TRUE(std::find(folders.begin(), folders.end(), "/usr/lib") != folders.end() ||
                std::find(folders.begin(), folders.end(), "/lib") != folders.end());
}
#endif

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
    EXPECT_EQ(fs::path(search.folders[1]), program.parent_path() / "lib" / "emat-manager");
#endif
    EXPECT_TRUE(search.systemSearch);
}

} // namespace
