#include "platform/DataFolder.h"
#include "tests/support/Environment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>

// POSIX: the XDG rules, permission bits and symbolic links.
namespace {

namespace fs = std::filesystem;

// Sets the variables for the length of a test and puts them back after.
class ScopedEnvironment {
public:
    void set(const std::string& name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value != nullptr) {
            testsupport::SetEnvironment(name, value);
        } else {
            testsupport::UnsetEnvironment(name);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                testsupport::SetEnvironment(name, *value);
            } else {
                testsupport::UnsetEnvironment(name);
            }
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DataFolderTest, TheBackupsFolderFollowsTheXdgRules) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        const char* folder; // empty: none
    };
    const Case cases[] = {
        {"/data", "/home/op", "/data/emat-manager/backups"},
        {nullptr, "/home/op", "/home/op/.local/share/emat-manager/backups"},
        {"", "/home/op", "/home/op/.local/share/emat-manager/backups"},
        {"relative/data", "/home/op", "/home/op/.local/share/emat-manager/backups"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
        {"", "relative", ""},
    };
    for (const Case& c : cases) {
        ScopedEnvironment environment;
        environment.set("XDG_DATA_HOME", c.xdgDataHome);
        environment.set("HOME", c.home);
        const platform::FolderLookup lookup = platform::BackupsFolder();
        EXPECT_EQ(lookup.folder.string(), c.folder) << (c.xdgDataHome ? c.xdgDataHome : "unset");
        EXPECT_EQ(lookup.problem.Empty(), c.folder[0] != '\0');
    }
}

TEST(DataFolderTest, MissingFoldersAreMadeForTheOwnerAloneAndOthersLeftAsTheyAre) {
    testsupport::TemporaryFolder folder;
    const fs::path existing = folder.path() / "share";
    fs::create_directory(existing);
    fs::permissions(existing, fs::perms(0755));
    const fs::path target = existing / "emat-manager" / "backups";
    const mode_t umask = ::umask(0);
    EXPECT_TRUE(platform::MakeOwnFolder(target).Empty());
    ::umask(umask);
    EXPECT_EQ(fs::status(existing).permissions(), fs::perms(0755));
    EXPECT_EQ(fs::status(existing / "emat-manager").permissions(), fs::perms(0700));
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0700));
    EXPECT_TRUE(platform::MakeOwnFolder(target).Empty()) << "an existing folder will do";

    std::ofstream(folder.path() / "plain") << "x";
    const fs::path plain = folder.path() / "plain";
    EXPECT_EQ(platform::MakeOwnFolder(plain / "backups").Text(TLanguage::English),
              (plain / "backups").string() + ": cannot be made: Not a directory");
    EXPECT_EQ(platform::MakeOwnFolder(plain / "a" / "b").Text(TLanguage::Russian),
              (plain / "a").string() + ": не удаётся создать: часть пути — не папка")
        << "named at the first folder that cannot be made";
    EXPECT_EQ(platform::MakeOwnFolder(plain).Text(TLanguage::Russian),
              plain.string() + ": это не папка");
}

} // namespace
