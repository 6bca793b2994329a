#include "platform/SafeFile.h"

#include "support/AsUnprivileged.h"
#include "support/FolderEntries.h"
#include "support/RunProcess.h"
#include "support/TemporaryFolder.h"
#include "support/TextFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::SafeWriteResult;
using platform::WriteFileSafely;

const std::string oldContents = "PROGRAM NAME:QEL_EMAT\r\nold\r\n";

std::string newContents() {
    std::string bytes;
    for (int i = 0; i < 5000; ++i) {
        bytes += static_cast<char>('a' + i % 26);
    }
    return bytes;
}

const auto& readFile = testsupport::ReadFile;

void writeFile(const fs::path& path, const std::string& bytes, mode_t mode) {
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), mode);
}

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// A write that takes at most `limit` bytes in all and then fails as a full
// disk does.
platform::WriteFunction failingAfter(std::size_t limit) {
    return [limit, taken = std::size_t{0}](int fd, const void* data,
                                           std::size_t size) mutable -> ssize_t {
        if (taken >= limit) {
            errno = ENOSPC;
            return -1;
        }
        const std::size_t now = std::min(size, limit - taken);
        taken += now;
        return ::write(fd, data, now);
    };
}

class SafeFileTest : public testing::Test {
protected:
    std::vector<std::string> entries() const { return testsupport::EntryNames(folder_); }

    testsupport::TemporaryFolder temporary_;
    const fs::path folder_ = temporary_.path();
    const fs::path target_ = folder_ / "table.ecf";
};

TEST_F(SafeFileTest, ANewFileTakesTheUmask) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        fs::remove(target_);
        const mode_t previous = ::umask(mask);
        const SafeWriteResult result = WriteFileSafely(target_, newContents());
        ::umask(previous);
        ASSERT_TRUE(result.ok) << result.problem.Text(TLanguage::English);
        EXPECT_EQ(readFile(target_), newContents());
        EXPECT_EQ(modeOf(target_), 0666 & ~mask);
        EXPECT_EQ(entries(), std::vector<std::string>{"table.ecf"});
    }
}

TEST_F(SafeFileTest, AReplacedFileKeepsItsPermissions) {
    writeFile(target_, oldContents, 0640);
    const SafeWriteResult result = WriteFileSafely(target_, newContents());
    ASSERT_TRUE(result.ok) << result.problem.Text(TLanguage::English);
    EXPECT_EQ(readFile(target_), newContents());
    EXPECT_EQ(modeOf(target_), 0640);
    EXPECT_EQ(entries(), std::vector<std::string>{"table.ecf"});
}

TEST_F(SafeFileTest, ShortAndInterruptedWritesStillWriteEverything) {
    int calls = 0;
    const auto trickle = [&calls](int fd, const void* data, std::size_t size) -> ssize_t {
        if (++calls % 3 == 0) {
            errno = EINTR;
            return -1;
        }
        return ::write(fd, data, std::min<std::size_t>(size, 7));
    };
    const SafeWriteResult result = WriteFileSafely(target_, newContents(), {.write = trickle});
    ASSERT_TRUE(result.ok) << result.problem.Text(TLanguage::English);
    EXPECT_EQ(readFile(target_), newContents());
}

TEST_F(SafeFileTest, ALinkStaysAndTheFileItLeadsToIsReplaced) {
    fs::create_directory(folder_ / "real");
    const fs::path real = folder_ / "real" / "table.ecf";
    fs::create_symlink("real/table.ecf", target_);

    // A link whose file does not exist yet creates that file.
    SafeWriteResult result = WriteFileSafely(target_, oldContents);
    ASSERT_TRUE(result.ok) << result.problem.Text(TLanguage::English);
    EXPECT_EQ(readFile(real), oldContents);

    ::chmod(real.c_str(), 0600);
    result = WriteFileSafely(target_, newContents());
    ASSERT_TRUE(result.ok) << result.problem.Text(TLanguage::English);
    EXPECT_TRUE(fs::is_symlink(target_));
    EXPECT_EQ(readFile(real), newContents());
    EXPECT_EQ(modeOf(real), 0600);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "real"), fs::directory_iterator()), 1);
}

TEST_F(SafeFileTest, AFullDiskAfterAnyNumberOfBytesLeavesTheOldFileWhole) {
    const std::string bytes = newContents();
    writeFile(target_, oldContents, 0644);
    for (std::size_t limit = 0; limit < bytes.size(); limit += 37) {
        const SafeWriteResult result =
            WriteFileSafely(target_, bytes, {.write = failingAfter(limit)});
        EXPECT_FALSE(result.ok) << limit;
        EXPECT_EQ(readFile(target_), oldContents) << limit;
        EXPECT_EQ(entries(), std::vector<std::string>{"table.ecf"}) << limit;
    }
    // The last byte is the one that does not fit.
    EXPECT_FALSE(WriteFileSafely(target_, bytes, {.write = failingAfter(bytes.size() - 1)}).ok);
    EXPECT_EQ(readFile(target_), oldContents);
    EXPECT_TRUE(WriteFileSafely(target_, bytes, {.write = failingAfter(bytes.size())}).ok);
    EXPECT_EQ(readFile(target_), bytes);
}

TEST_F(SafeFileTest, TheNewContentsReachTheDiskBeforeTheyReplaceTheFile) {
    writeFile(target_, oldContents, 0644);
    std::vector<std::string> calls;
    int written = -1;
    const SafeWriteResult result = WriteFileSafely(
        target_, newContents(),
        {.write =
             [&](int fd, const void* data, std::size_t size) {
                 written = fd;
                 calls.push_back("write");
                 return ::write(fd, data, size);
             },
         .fsync =
             [&](int fd) {
                 calls.push_back(fd == written ? "fsync the written file" : "fsync another");
                 return ::fsync(fd);
             },
         .rename =
             [&](const char* from, const char* to) {
                 calls.push_back(std::string("rename to ") + fs::path(to).filename().string());
                 return ::rename(from, to);
             }});
    ASSERT_TRUE(result.ok) << result.problem.Text(TLanguage::English);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"write", "fsync the written file", "rename to table.ecf"}));
    EXPECT_EQ(readFile(target_), newContents());
}

enum class Obstacle {
    WriteFails,
    FlushFails,
    RenameFails,
    TargetIsAFolder,
    TargetIsAPipe,
    ReadOnlyFile
};

struct FailureCase {
    const char* name;
    Obstacle obstacle;
    std::size_t bytesBeforeFailure; // WriteFails only
    const char* error;

    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class SafeFileFailureTest : public SafeFileTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(SafeFileFailureTest, LeavesTheTargetAsItWasAndNoTemporaryFile) {
    const FailureCase& c = GetParam();
    SafeWriteResult result;
    std::string unprivilegedError; // what a save run as another user said
    switch (c.obstacle) {
    case Obstacle::WriteFails:
        writeFile(target_, oldContents, 0644);
        result =
            WriteFileSafely(target_, newContents(), {.write = failingAfter(c.bytesBeforeFailure)});
        break;
    case Obstacle::FlushFails:
        writeFile(target_, oldContents, 0644);
        result = WriteFileSafely(target_, newContents(), {.fsync = [](int) {
                                     errno = EIO;
                                     return -1;
                                 }});
        break;
    case Obstacle::RenameFails:
        writeFile(target_, oldContents, 0644);
        result = WriteFileSafely(target_, newContents(), {.rename = [](const char*, const char*) {
                                     errno = EXDEV;
                                     return -1;
                                 }});
        break;
    case Obstacle::TargetIsAFolder:
        fs::create_directory(target_);
        writeFile(target_ / "inside", oldContents, 0644);
        result = WriteFileSafely(target_, newContents());
        break;
    case Obstacle::TargetIsAPipe:
        ASSERT_EQ(::mkfifo(target_.c_str(), 0644), 0);
        result = WriteFileSafely(target_, newContents());
        break;
    case Obstacle::ReadOnlyFile: {
        // Only the file stops the write: the folder is wide open.
        writeFile(target_, oldContents, 0444);
        ::chmod(folder_.c_str(), 0777);
        const auto outcome = testsupport::AsUnprivileged([this] {
            const SafeWriteResult r = WriteFileSafely(target_, newContents());
            return std::pair{r.ok, r.problem.Text(TLanguage::English)};
        });
        ASSERT_TRUE(outcome.ran) << "the write could not be run as an ordinary user";
        result.ok = outcome.ok;
        unprivilegedError = outcome.text;
        ::chmod(folder_.c_str(), 0755);
        break;
    }
    }

    EXPECT_FALSE(result.ok);
    const std::string error =
        unprivilegedError.empty() ? result.problem.Text(TLanguage::English) : unprivilegedError;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(entries(), std::vector<std::string>{"table.ecf"});
    if (fs::is_regular_file(target_)) {
        EXPECT_EQ(readFile(target_), oldContents);
    }
    if (c.obstacle == Obstacle::TargetIsAFolder) {
        EXPECT_EQ(readFile(target_ / "inside"), oldContents);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, SafeFileFailureTest,
    testing::Values(
        FailureCase{"FullDiskAtOnce", Obstacle::WriteFails, 0, "No space left on device"},
        FailureCase{"FullDiskAfterOneByte", Obstacle::WriteFails, 1, "No space left on device"},
        FailureCase{"FullDiskHalfWay", Obstacle::WriteFails, 2500, "No space left on device"},
        FailureCase{"FlushFails", Obstacle::FlushFails, 0, "flushing to the disk failed"},
        FailureCase{"RenameFails", Obstacle::RenameFails, 0, "it cannot be replaced"},
        FailureCase{"TargetIsAFolder", Obstacle::TargetIsAFolder, 0, "it is a folder"},
        FailureCase{"TargetIsAPipe", Obstacle::TargetIsAPipe, 0, "not a regular file"},
        FailureCase{"ReadOnlyFile", Obstacle::ReadOnlyFile, 0, "Permission denied"}),
    [](const testing::TestParamInfo<FailureCase>& row) { return row.param.name; });

// ---- saves that must keep what the file is ----------------------------------

struct stat statOf(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

// As nobody (65534), member of `groups`: whether the save succeeded, and why not.
testsupport::UnprivilegedOutcome saveAsUnprivileged(const fs::path& target,
                                                    const std::vector<gid_t>& groups = {}) {
    return testsupport::AsUnprivileged(
        [&target] {
            const SafeWriteResult r = WriteFileSafely(target, newContents());
            return std::pair{r.ok, r.problem.Text(TLanguage::English)};
        },
        groups);
}

constexpr gid_t sharedGroup = 4242;

TEST_F(SafeFileTest, AGroupMembersSaveKeepsTheOwnerTheGroupAndTheMode) {
    ::chmod(folder_.c_str(), 0777);
    // Someone else's file the group may write; and the saver's own file in
    // that group.
    const fs::path others = folder_ / "others.ecf";
    writeFile(others, oldContents, 0664);
    ASSERT_EQ(::chown(others.c_str(), 0, sharedGroup), 0);
    writeFile(target_, oldContents, 0660);
    ASSERT_EQ(::chown(target_.c_str(), 65534, sharedGroup), 0);

    for (const fs::path& path : {others, target_}) {
        const struct stat before = statOf(path);
        const auto outcome = saveAsUnprivileged(path, {sharedGroup});
        ASSERT_TRUE(outcome.ran);
        EXPECT_TRUE(outcome.ok) << path << ": " << outcome.text;
        EXPECT_EQ(readFile(path), newContents()) << path;
        const struct stat after = statOf(path);
        EXPECT_EQ(after.st_uid, before.st_uid) << path;
        EXPECT_EQ(after.st_gid, sharedGroup) << path;
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << path;
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"others.ecf", "table.ecf"}));
}

TEST_F(SafeFileTest, AWritableFileInAFolderThatTakesNoNewFileIsWrittenInPlace) {
    writeFile(target_, oldContents, 0666);
    ::chmod(folder_.c_str(), 0555);
    const auto outcome = saveAsUnprivileged(target_);
    ::chmod(folder_.c_str(), 0755);
    ASSERT_TRUE(outcome.ran);
    EXPECT_TRUE(outcome.ok) << outcome.text;
    EXPECT_EQ(readFile(target_), newContents());
    EXPECT_EQ(entries(), std::vector<std::string>{"table.ecf"});
}

TEST_F(SafeFileTest, AFileWithOtherNamesStaysOneFile) {
    writeFile(target_, std::string(8000, 'o'), 0640); // longer than the new contents
    fs::create_hard_link(target_, folder_ / "other.ecf");
    const struct stat before = statOf(target_);
    const SafeWriteResult result = WriteFileSafely(target_, newContents());
    ASSERT_TRUE(result.ok) << result.problem.Text(TLanguage::English);
    EXPECT_EQ(readFile(target_), newContents());
    EXPECT_EQ(readFile(folder_ / "other.ecf"), newContents());
    const struct stat after = statOf(target_);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), (std::vector<std::string>{"other.ecf", "table.ecf"}));
}

TEST_F(SafeFileTest, AFailedWriteInPlacePutsTheOldContentsBack) {
    for (const std::size_t before : {std::size_t{0}, std::size_t{1}, std::size_t{2500}}) {
        for (const std::string& old : {oldContents, std::string(9000, 'o')}) {
            writeFile(target_, old, 0644);
            fs::remove(folder_ / "other.ecf");
            fs::create_hard_link(target_, folder_ / "other.ecf");
            const SafeWriteResult result =
                WriteFileSafely(target_, newContents(), failingAfter(before));
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.problem.Text(TLanguage::English),
                      "writing failed: No space left on device");
            EXPECT_EQ(readFile(target_), old) << before;
            EXPECT_EQ(entries(), (std::vector<std::string>{"other.ecf", "table.ecf"}));
        }
    }
}

// ---- saves ended from outside -------------------------------------------------

struct SignalCase {
    const char* name;
    std::string how; // a signal number, or "xfsz" for a file-size limit
    bool hardLinked; // written in place
    int exitCode;
    const char* error;

    friend void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }
};

class SafeFileSignalTest : public SafeFileTest, public testing::WithParamInterface<SignalCase> {};

TEST_P(SafeFileSignalTest, LeavesNoTemporaryFileAndTheOldContents) {
    const SignalCase& c = GetParam();
    writeFile(target_, oldContents, 0644);
    std::vector<std::string> names{"table.ecf"};
    if (c.hardLinked) {
        fs::create_hard_link(target_, folder_ / "other.ecf");
        names.insert(names.begin(), "other.ecf");
    }
    const testsupport::ProcessResult result =
        testsupport::run({SAFE_WRITE_HELPER, target_.string(), c.how});
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_EQ(result.err, c.error);
    EXPECT_EQ(readFile(target_), oldContents);
    EXPECT_EQ(entries(), names);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SafeFileSignalTest,
    testing::Values(
        SignalCase{"Terminated", std::to_string(SIGTERM), false, 128 + SIGTERM, ""},
        SignalCase{"Interrupted", std::to_string(SIGINT), false, 128 + SIGINT, ""},
        SignalCase{"HungUp", std::to_string(SIGHUP), false, 128 + SIGHUP, ""},
        SignalCase{"TerminatedInPlace", std::to_string(SIGTERM), true, 128 + SIGTERM, ""},
        SignalCase{"FileSizeLimit", "xfsz", false, 1, "writing failed: File too large\n"},
        SignalCase{"FileSizeLimitInPlace", "xfsz", true, 1, "writing failed: File too large\n"}),
    [](const testing::TestParamInfo<SignalCase>& row) { return row.param.name; });

} // namespace
