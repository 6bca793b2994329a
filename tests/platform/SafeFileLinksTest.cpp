// Saves through symbolic links someone else planted, and saves killed
// outright.
#include "platform/SafeFile.h"

#include "support/AsUnprivileged.h"
#include "support/RunProcess.h"
#include "support/TemporaryFolder.h"
#include "support/TextFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::SafeWriteResult;
using platform::WriteFileSafely;

const std::string secret = "root's own\n";
const std::string saved = "PROGRAM NAME:QEL_EMAT\r\n";

const auto& readFile = testsupport::ReadFile;

void writeFile(const fs::path& path, const std::string& bytes, mode_t mode) {
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), mode);
}

constexpr uid_t nobody = 65534;

struct PlantedLinkCase {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner;
    bool plantedByNobody; // else root's own link
    bool dangling;        // the link leads to a file not there yet
    bool followed;

    friend void PrintTo(const PlantedLinkCase& c, std::ostream* out) { *out << c.name; }
};

class PlantedLinkTest : public testing::TestWithParam<PlantedLinkCase> {
protected:
    testsupport::TemporaryFolder temporary_;
    const fs::path shared_ = temporary_.path() / "shared";
    const fs::path lead_ = temporary_.path() / "x.txt"; // only root may read it
    const fs::path link_ = shared_ / "e2.mcf";
};

// Root saves to a name in a folder where another user may have planted a
// link: the link is followed only where the kernel's protected_symlinks
// rule would follow it, whether or not the rule is on here.
TEST_P(PlantedLinkTest, IsFollowedOnlyWhereTheKernelWouldFollowIt) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to save as root through a link another user planted";
    }
    const PlantedLinkCase& c = GetParam();
    fs::create_directory(shared_);
    // Planted while all may write the folder; the folder gets its mode after.
    ASSERT_EQ(::chmod(shared_.c_str(), 01777), 0);
    ASSERT_EQ(::chown(shared_.c_str(), c.folderOwner, c.folderOwner), 0);
    if (!c.dangling) {
        writeFile(lead_, secret, 0600);
    }
    if (c.plantedByNobody) {
        const auto planted = testsupport::AsUnprivileged([this] {
            const bool ok = ::symlink(lead_.c_str(), link_.c_str()) == 0;
            return std::pair{ok, std::string(ok ? "" : std::strerror(errno))};
        });
        ASSERT_TRUE(planted.ran) << "the link could not be planted as an ordinary user: "
                                 << planted.text;
        ASSERT_TRUE(planted.ok) << planted.text;
    } else {
        fs::create_symlink(lead_, link_);
    }
    ASSERT_EQ(::chmod(shared_.c_str(), c.folderMode), 0);

    const SafeWriteResult result = WriteFileSafely(link_, saved);

    EXPECT_TRUE(fs::is_symlink(link_));
    if (c.followed) {
        EXPECT_TRUE(result.ok) << result.problem.Text(TLanguage::English);
        EXPECT_EQ(readFile(lead_), saved);
    } else {
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.problem.Text(TLanguage::English),
                  "it is a symbolic link in a folder open to all that belongs to "
                  "neither you nor the folder's owner, not followed: Permission "
                  "denied");
        EXPECT_EQ(fs::exists(lead_), !c.dangling);
        if (!c.dangling) {
            EXPECT_EQ(readFile(lead_), secret);
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(shared_), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Links, PlantedLinkTest,
    testing::Values(
        PlantedLinkCase{"OthersLinkInASharedFolder", 01777, 0, true, false, false},
        PlantedLinkCase{"OthersDanglingLinkInASharedFolder", 01777, 0, true, true, false},
        PlantedLinkCase{"OwnLinkInASharedFolder", 01777, 0, false, false, true},
        PlantedLinkCase{"FolderOwnersLinkInTheirSharedFolder", 01777, nobody, true, false, true},
        PlantedLinkCase{"OthersLinkInAFolderWithoutTheStickyBit", 0777, 0, true, false, true},
        PlantedLinkCase{"OthersLinkInAStickyFolderNotOpenToAll", 01755, 0, true, false, true},
        PlantedLinkCase{"OthersLinkInAStickyFolderOnlyItsGroupMayWrite", 01775, 0, true, false,
                        true},
        PlantedLinkCase{"OwnDanglingLinkInASharedFolder", 01777, 0, false, true, true}),
    [](const testing::TestParamInfo<PlantedLinkCase>& row) { return row.param.name; });

TEST(NameTakenTest, ALinkCountsWhereverItLeads) {
    testsupport::TemporaryFolder temporary;
    const fs::path folder = temporary.path();
    writeFile(folder / "file.ecf", saved, 0644);
    fs::create_symlink(folder / "file.ecf", folder / "link.ecf");
    fs::create_symlink(folder / "missing.ecf", folder / "dangling.ecf");
    EXPECT_TRUE(platform::NameTaken(folder / "file.ecf"));
    EXPECT_TRUE(platform::NameTaken(folder / "link.ecf"));
    EXPECT_TRUE(platform::NameTaken(folder / "dangling.ecf"));
    EXPECT_TRUE(platform::NameTaken(folder));
    EXPECT_FALSE(platform::NameTaken(folder / "missing.ecf"));
}

// With an unnamed temporary file nothing is left behind, even by a signal
// that no handler sees.
TEST(SafeFileKilledTest, AKilledSaveLeavesNoTemporaryFile) {
    testsupport::TemporaryFolder temporary;
    const fs::path folder = temporary.path();
    const int probe = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (probe < 0) {
        GTEST_SKIP() << "the file system of " << folder
                     << " makes no unnamed files: " << std::strerror(errno);
    }
    ::close(probe);
    const fs::path target = folder / "table.ecf";
    writeFile(target, secret, 0644);
    const testsupport::ProcessResult result =
        testsupport::run({SAFE_WRITE_HELPER, target.string(), std::to_string(SIGKILL)});
    EXPECT_EQ(result.exitCode, 128 + SIGKILL) << result.err;
    EXPECT_EQ(readFile(target), secret);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"table.ecf"});
}

} // namespace
