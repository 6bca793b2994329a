// The Windows save where a replacement cannot keep what the file is, and
// when the console stops the program half way.
#include "platform/SafeFile.h"

#include "support/FolderEntries.h"
#include "support/RunProcess.h"
#include "support/TemporaryFolder.h"
#include "support/TextFiles.h"

#include <gtest/gtest.h>

#include <aclapi.h>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <io.h>
#include <iterator>
#include <sddl.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {

namespace fs = std::filesystem;
using platform::SafeWriteResult;
using platform::WriteFileSafely;

// These are 28 bytes with the line ends spelled out, far fewer than the 5000 of newContents, so a
// save in either direction also changes the file's length.
const std::string oldContents = "PROGRAM NAME:QEL_EMAT\r\nold\r\n";
const std::string newContents(5000, 'n');

const auto& readFile = testsupport::ReadFile;

// Binary mode keeps each \r\n from turning into \r\r\n. The stream is a temporary, so the file is
// flushed and closed before the next statement opens it again.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

using testsupport::Utf8;

// Counts the names (hard links) the file has. Asking for no access rights is enough to query this
// information.
DWORD linkCount(const fs::path& path) {
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION information{};
    GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    return information.nNumberOfLinks;
}

class SafeFileWindowsInPlaceTest : public testing::Test {
protected:
    // Tests compare the whole listing, so a leftover temporary file shows up whatever it is
    // called.
    std::vector<std::string> entries() const { return testsupport::EntryNames(folder_); }

    // Must stay the first member: members are initialised in the order they are declared, and the
    // paths below are built from this one.
    testsupport::TemporaryFolder temporary_;
    const fs::path folder_ = temporary_.path();
    const fs::path target_ = folder_ / "table.ecf";
    const fs::path otherName_ = folder_ / "other.ecf";
};

// Both names lead to one file. Moving a new file over table.ecf would leave other.ecf with the old
// contents and each name with a link count of 1, so reading through both names and counting 2
// links shows that the file itself was written.
TEST_F(SafeFileWindowsInPlaceTest, AFileWithOtherNamesKeepsThemAndGetsTheNewContents) {
    writeFile(target_, oldContents);
    ASSERT_NE(CreateHardLinkW(otherName_.c_str(), target_.c_str(), nullptr), 0);
    const SafeWriteResult result = WriteFileSafely(Utf8(target_), newContents);
    ASSERT_TRUE(result.ok) << result.problem.Text(TLanguage::English);
    EXPECT_EQ(readFile(target_), newContents);
    EXPECT_EQ(readFile(otherName_), newContents);
    EXPECT_EQ(linkCount(target_), 2u);
    EXPECT_EQ(entries(), (std::vector<std::string>{"other.ecf", "table.ecf"}));

    // Shorter contents leave nothing of the longer ones behind.
    const SafeWriteResult shorter = WriteFileSafely(Utf8(target_), oldContents);
    ASSERT_TRUE(shorter.ok) << shorter.problem.Text(TLanguage::English);
    // 28 bytes now stand where 5000 stood; without cutting the file to length, 4972 bytes of 'n'
    // would follow them.
    EXPECT_EQ(readFile(otherName_), oldContents);
}

// Since both names share one file, contents damaged by the failed save would show under either of
// them. The folder must also hold nothing beyond the two names afterwards.
TEST_F(SafeFileWindowsInPlaceTest, AWriteInPlaceThatFailsPutsTheOldContentsBack) {
    writeFile(target_, oldContents);
    ASSERT_NE(CreateHardLinkW(otherName_.c_str(), target_.c_str(), nullptr), 0);
    // The disk fills up after 1000 of the 5000 bytes.
    const auto fullDisk = [taken = std::size_t{0}](int fd, const void* data,
                                                   std::size_t size) mutable -> ssize_t {
        // The count lives in the function object and is kept between calls, so once 1000 bytes are
        // taken every later call through it fails too. Old contents could not be put back through
        // this function after that point.
        if (taken >= 1000) {
            errno = ENOSPC;
            return -1;
        }
        // Asked for 5000 bytes at first, this writes 1000 and reports a short write; the call for
        // the remaining 4000 then fails with ENOSPC.
        const std::size_t now = std::min<std::size_t>(size, 1000 - taken);
        taken += now;
        return ::_write(fd, data, static_cast<unsigned>(now));
    };
    const SafeWriteResult result = WriteFileSafely(Utf8(target_), newContents, {.write = fullDisk});
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.problem.Text(TLanguage::English).find("No space left on device"),
              std::string::npos)
        << result.problem.Text(TLanguage::English);
    EXPECT_EQ(readFile(target_), oldContents);
    EXPECT_EQ(readFile(otherName_), oldContents);
    EXPECT_EQ(entries(), (std::vector<std::string>{"other.ecf", "table.ecf"}));
}

TEST_F(SafeFileWindowsInPlaceTest, AReadOnlyFileWithOtherNamesIsStillRefused) {
    writeFile(target_, oldContents);
    ASSERT_NE(CreateHardLinkW(otherName_.c_str(), target_.c_str(), nullptr), 0);
    ASSERT_NE(SetFileAttributesW(target_.c_str(), FILE_ATTRIBUTE_READONLY), 0);
    const SafeWriteResult result = WriteFileSafely(Utf8(target_), newContents);
    // Cleared before the checks, because Windows does not let DeleteFile remove a file that is
    // still read-only.
    SetFileAttributesW(target_.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.problem.Text(TLanguage::English).find("read-only"), std::string::npos)
        << result.problem.Text(TLanguage::English);
    EXPECT_EQ(readFile(otherName_), oldContents);
}

TEST_F(SafeFileWindowsInPlaceTest, AFolderThatTakesNoNewFileStillLetsItsFileBeWritten) {
    writeFile(target_, oldContents);
    // Everyone may do anything in the folder but add a file to it.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The deny entry comes first because entries are applied in order, and the allow entry after
    // it grants everything. The deny entry has no inheritance flags, so it binds the folder alone,
    // while OICI passes full access on to the files inside. P keeps out entries inherited from the
    // parent folder.
    ASSERT_NE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
                  L"D:P(D;;0x2;;;WD)(A;OICI;FA;;;WD)", SDDL_REVISION_1, &descriptor, nullptr),
              0);
    const BOOL set = SetFileSecurityW(folder_.c_str(), DACL_SECURITY_INFORMATION, descriptor);
    // Freed before the result is checked, since a failing ASSERT leaves the test at once.
    LocalFree(descriptor);
    ASSERT_NE(set, 0);
    // Tries what the permissions forbid. If the probe can be created, the save could use a new
    // file as usual and the test would prove nothing, so it is skipped.
    HANDLE probe = CreateFileW((folder_ / "probe").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        DeleteFileW((folder_ / "probe").c_str());
        GTEST_SKIP() << "this system does not apply the folder's permissions (Wine does not)";
    }
    const SafeWriteResult result = WriteFileSafely(Utf8(target_), newContents);
    ASSERT_TRUE(result.ok) << result.problem.Text(TLanguage::English);
    EXPECT_EQ(readFile(target_), newContents);
    EXPECT_EQ(entries(), std::vector<std::string>{"table.ecf"});
}

// The console stops a program half way through a save: the helper asks its
// own console for the event once 1000 of the 5000 bytes are written.
struct StopCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    // Handed to the helper unchanged as its second argument.
    const char* event;
    bool otherName; // written in place rather than replaced
};

class SafeFileWindowsStopTest : public SafeFileWindowsInPlaceTest,
                                public testing::WithParamInterface<StopCase> {};

// The save runs in a process of its own because the event is meant to end it; this test then looks
// at what is left on disk.
TEST_P(SafeFileWindowsStopTest, UndoesWhatTheSaveBeganBeforeTheProgramEnds) {
    const StopCase& c = GetParam();
    // Only Wine's ntdll exports this function, so finding it tells Wine from Windows.
    const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    if (wine && std::string(c.event) == "ctrl-break") {
        GTEST_SKIP() << "Wine does not deliver Ctrl-Break to the console's own process";
    }
    writeFile(target_, oldContents);
    if (c.otherName) {
        ASSERT_NE(CreateHardLinkW(otherName_.c_str(), target_.c_str(), nullptr), 0);
    }
    // A helper that outlives the event prints "saved" or "not saved" to its standard output, so
    // any text there fails the check below.
    const testsupport::ProcessResult helper =
        testsupport::run({SAFE_WRITE_HELPER, Utf8(target_), c.event});
    // Ended by the console event before the save returned. (Windows ends
    // it with STATUS_CONTROL_C_EXIT, Wine with 0.)
    EXPECT_EQ(helper.out, "") << helper.err;
    // Compared inside EXPECT_TRUE so that a failure prints a size instead of thousands of bytes:
    // 28 is the length of the old contents, 5000 that of the complete new ones.
    EXPECT_TRUE(readFile(target_) == oldContents) << readFile(target_).size() << " bytes";
    const std::vector<std::string> names = c.otherName
                                               ? std::vector<std::string>{"other.ecf", "table.ecf"}
                                               : std::vector<std::string>{"table.ecf"};
    EXPECT_EQ(entries(), names);
}

// Each of the two events is tried against both ways of saving, replacing the file and writing it
// in place.
INSTANTIATE_TEST_SUITE_P(Events, SafeFileWindowsStopTest,
                         testing::Values(StopCase{"CtrlC", "ctrl-c", false},
                                         StopCase{"CtrlBreak", "ctrl-break", false},
                                         StopCase{"CtrlCInPlace", "ctrl-c", true},
                                         StopCase{"CtrlBreakInPlace", "ctrl-break", true}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
