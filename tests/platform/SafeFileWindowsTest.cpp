#include "platform/SafeFile.h"

#include "support/FolderEntries.h"
#include "support/TemporaryFolder.h"
#include "support/TextFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <io.h>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>
#include <windows.h>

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

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The UTF-8 form the program hands over.
using testsupport::Utf8;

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
        return ::_write(fd, data, static_cast<unsigned>(now));
    };
}

class SafeFileWindowsTest : public testing::Test {
protected:
    std::vector<std::string> entries() const { return testsupport::EntryNames(folder_); }

    testsupport::TemporaryFolder temporary_;
    const fs::path folder_ = temporary_.path();
    const fs::path target_ = folder_ / "table.ecf";
};

TEST_F(SafeFileWindowsTest, ANewFileIsWrittenWhole) {
    const SafeWriteResult result = WriteFileSafely(Utf8(target_), newContents());
    ASSERT_TRUE(result.ok) << result.problem.Text(TLanguage::English);
    EXPECT_EQ(readFile(target_), newContents());
    EXPECT_EQ(GetFileAttributesW(target_.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(entries(), std::vector<std::string>{"table.ecf"});
}

TEST_F(SafeFileWindowsTest, AReplacedFileKeepsItsAttributes) {
    writeFile(target_, oldContents);
    ASSERT_NE(SetFileAttributesW(target_.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE),
              0);
    const SafeWriteResult result = WriteFileSafely(Utf8(target_), newContents());
    ASSERT_TRUE(result.ok) << result.problem.Text(TLanguage::English);
    EXPECT_EQ(readFile(target_), newContents());
    EXPECT_NE(GetFileAttributesW(target_.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(entries(), std::vector<std::string>{"table.ecf"});
}

TEST_F(SafeFileWindowsTest, ANameOutsideTheAnsiCodePageIsFound) {
    // "таблица ω.ecf": Cyrillic and Greek, no single ANSI code page has both.
    const fs::path target =
        folder_ / fs::path(u8"\u0442\u0430\u0431\u043B\u0438\u0446\u0430 \u03C9.ecf");
    writeFile(target, oldContents);
    const SafeWriteResult result = WriteFileSafely(Utf8(target), newContents());
    ASSERT_TRUE(result.ok) << result.problem.Text(TLanguage::English);
    EXPECT_EQ(readFile(target), newContents());
    EXPECT_EQ(entries(), std::vector<std::string>{Utf8(target.filename())});
}

TEST_F(SafeFileWindowsTest, ShortAndInterruptedWritesStillWriteEverything) {
    int calls = 0;
    const auto trickle = [&calls](int fd, const void* data, std::size_t size) -> ssize_t {
        if (++calls % 3 == 0) {
            errno = EINTR;
            return -1;
        }
        return ::_write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 7)));
    };
    const SafeWriteResult result =
        WriteFileSafely(Utf8(target_), newContents(), {.write = trickle});
    ASSERT_TRUE(result.ok) << result.problem.Text(TLanguage::English);
    EXPECT_EQ(readFile(target_), newContents());
}

enum class Obstacle { WriteFails, TargetIsAFolder, TargetIsADevice, ReadOnlyFile, HeldOpen };

struct FailureCase {
    const char* name;
    Obstacle obstacle;
    std::size_t bytesBeforeFailure; // WriteFails only
    DWORD holderSharing;            // HeldOpen only: what the other program lets others do
    const char* error;

    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class SafeFileWindowsFailureTest : public SafeFileWindowsTest,
                                   public testing::WithParamInterface<FailureCase> {};

TEST_P(SafeFileWindowsFailureTest, LeavesTheTargetAsItWasAndNoTemporaryFile) {
    const FailureCase& c = GetParam();
    SafeWriteResult result;
    HANDLE holder = INVALID_HANDLE_VALUE;
    switch (c.obstacle) {
    case Obstacle::WriteFails:
        writeFile(target_, oldContents);
        result = WriteFileSafely(Utf8(target_), newContents(),
                                 {.write = failingAfter(c.bytesBeforeFailure)});
        break;
    case Obstacle::TargetIsAFolder:
        fs::create_directory(target_);
        writeFile(target_ / "inside", oldContents);
        result = WriteFileSafely(Utf8(target_), newContents());
        break;
    case Obstacle::TargetIsADevice:
        writeFile(target_, oldContents);
        result = WriteFileSafely("NUL", newContents());
        break;
    case Obstacle::ReadOnlyFile:
        writeFile(target_, oldContents);
        SetFileAttributesW(target_.c_str(), FILE_ATTRIBUTE_READONLY);
        result = WriteFileSafely(Utf8(target_), newContents());
        SetFileAttributesW(target_.c_str(), FILE_ATTRIBUTE_NORMAL);
        break;
    case Obstacle::HeldOpen:
        // Another program has the file open and lets others do only so much.
        writeFile(target_, oldContents);
        holder = CreateFileW(target_.c_str(), GENERIC_READ, c.holderSharing, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        // Held past the wait for it to be let go (HeldOpenWindowsTest).
        result = WriteFileSafely(Utf8(target_), newContents(),
                                 {.heldOpenWait = std::chrono::milliseconds(100)});
        CloseHandle(holder);
        break;
    }

    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.problem.Text(TLanguage::English).find(c.error), std::string::npos)
        << result.problem.Text(TLanguage::English);
    EXPECT_EQ(entries(), std::vector<std::string>{"table.ecf"});
    if (fs::is_regular_file(target_)) {
        EXPECT_EQ(readFile(target_), oldContents);
    }
    if (c.obstacle == Obstacle::TargetIsAFolder) {
        EXPECT_EQ(readFile(target_ / "inside"), oldContents);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, SafeFileWindowsFailureTest,
    testing::Values(
        FailureCase{"FullDiskAtOnce", Obstacle::WriteFails, 0, 0, "No space left on device"},
        FailureCase{"FullDiskAfterOneByte", Obstacle::WriteFails, 1, 0, "No space left on device"},
        FailureCase{"FullDiskHalfWay", Obstacle::WriteFails, 2500, 0, "No space left on device"},
        FailureCase{"TargetIsAFolder", Obstacle::TargetIsAFolder, 0, 0, "it is a folder"},
        FailureCase{"TargetIsADevice", Obstacle::TargetIsADevice, 0, 0, "not a regular file"},
        FailureCase{"ReadOnlyFile", Obstacle::ReadOnlyFile, 0, 0, "it cannot be written"},
        FailureCase{"HeldOpenForReadingOnly", Obstacle::HeldOpen, 0, FILE_SHARE_READ,
                    "it cannot be written"},
        FailureCase{"HeldOpenWithoutLeaveToReplace", Obstacle::HeldOpen, 0,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, "it cannot be replaced"}),
    [](const testing::TestParamInfo<FailureCase>& row) { return row.param.name; });

} // namespace
