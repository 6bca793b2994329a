#include "platform/RuntimeFolder.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

// POSIX: permission bits and symbolic links.
namespace {

namespace fs = std::filesystem;

struct Case {
    const char* name;
    std::function<std::string(const fs::path& in)> make; // the candidate, made in `in`
    bool taken;
};

class RuntimeFolderTest : public testing::TestWithParam<Case> {};

TEST_P(RuntimeFolderTest, OnlyAFolderOfTheUsersOwnNobodyElseEnters) {
    const testsupport::TemporaryFolder folder;
    const std::string candidate = GetParam().make(folder.path());
    EXPECT_EQ(platform::PrivateRuntimeFolder(candidate), GetParam().taken ? candidate : "")
        << candidate;
}

fs::path folderWith(const fs::path& in, fs::perms perms) {
    const fs::path made = in / "runtime";
    fs::create_directory(made);
    fs::permissions(made, perms);
    return made;
}

INSTANTIATE_TEST_SUITE_P(
    Candidates, RuntimeFolderTest,
    testing::Values(
        Case{"Private", [](const fs::path& in) { return folderWith(in, fs::perms::owner_all); },
             true},
        Case{"OthersMayRead",
             [](const fs::path& in) {
                 return folderWith(in, fs::perms::owner_all | fs::perms::others_read |
                                           fs::perms::others_exec);
             },
             false},
        Case{"GroupMayWrite",
             [](const fs::path& in) {
                 return folderWith(in, fs::perms::owner_all | fs::perms::group_write);
             },
             false},
        Case{"ALinkToAPrivateFolder",
             [](const fs::path& in) {
                 const fs::path link = in / "link";
                 fs::create_directory_symlink(folderWith(in, fs::perms::owner_all), link);
                 return link;
             },
             false},
        Case{"AFile",
             [](const fs::path& in) {
                 std::ofstream(in / "file") << "x";
                 fs::permissions(in / "file", fs::perms::owner_read | fs::perms::owner_write);
                 return in / "file";
             },
             false},
        Case{"Missing", [](const fs::path& in) { return in / "missing"; }, false},
        Case{"Relative", [](const fs::path&) { return std::string("runtime"); }, false},
        Case{"Unset", [](const fs::path&) { return std::string(); }, false}),
    [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

} // namespace
