// Replacing a file that another program has open: Windows and Wine refuse it
// while the file is open, so the save and RenameOver wait for the other
// program to let go, within a bound, and leave the file as it was when it
// does not.
#include "platform/RenameOver.h"
#include "platform/SafeFile.h"

#include "support/FolderEntries.h"
#include "support/TemporaryFolder.h"
#include "support/TextFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>
#include <windows.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::Utf8;

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// hold-open-helper holding `path` open for `holdFor`, from the moment the
// constructor returns; ended when it outlives the test.
class OtherProgramHolding {
public:
    OtherProgramHolding(const fs::path& path, bool allowsDelete,
                        std::chrono::milliseconds holdFor) {
        const std::wstring event = L"emat-held-open-" + std::to_wstring(GetCurrentProcessId()) +
                                   L"-" + std::to_wstring(++count_);
        held_ = CreateEventW(nullptr, TRUE, FALSE, event.c_str());
        std::wstring commandLine = L"\"" HOLD_OPEN_HELPER L"\" \"" + path.wstring() + L"\" " +
                                   (allowsDelete ? L"all " : L"no-delete ") +
                                   std::to_wstring(holdFor.count()) + L" " + event;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (held_ != nullptr &&
            CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                           nullptr, nullptr, &startup, &process_) != 0) {
            const HANDLE either[] = {held_, process_.hProcess};
            holding_ = WaitForMultipleObjects(2, either, FALSE, 60000) == WAIT_OBJECT_0;
        }
    }
    ~OtherProgramHolding() {
        if (process_.hProcess != nullptr) {
            if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0) {
                TerminateProcess(process_.hProcess, 1);
            }
            WaitForSingleObject(process_.hProcess, 10000);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        if (held_ != nullptr) {
            CloseHandle(held_);
        }
    }
    OtherProgramHolding(const OtherProgramHolding&) = delete;
    OtherProgramHolding& operator=(const OtherProgramHolding&) = delete;

    bool holding() const { return holding_; }
    // Whether it ended by itself, having held the file as long as asked.
    bool letGo() const {
        DWORD code = 1;
        return WaitForSingleObject(process_.hProcess, 30000) == WAIT_OBJECT_0 &&
               GetExitCodeProcess(process_.hProcess, &code) != 0 && code == 0;
    }

private:
    static inline int count_ = 0;
    HANDLE held_ = nullptr;
    PROCESS_INFORMATION process_{};
    bool holding_ = false;
};

enum class Replacing { Save, Rename };

struct HeldOpenCase {
    const char* name;
    Replacing how;
    bool allowsDelete;                 // the other program's leave to others
    std::chrono::milliseconds holdFor; // how long it keeps the file open
    std::chrono::milliseconds wait;    // how long the replacement waits for it
    bool replaced;
};

void PrintTo(const HeldOpenCase& c, std::ostream* out) {
    *out << c.name;
}

class HeldOpenWindowsTest : public testing::TestWithParam<HeldOpenCase> {
protected:
    testsupport::TemporaryFolder temporary_;
    const fs::path folder_ = temporary_.path();
    const fs::path target_ = folder_ / "table.ecf";
};

TEST_P(HeldOpenWindowsTest, WaitsForTheOtherProgramWithinTheBound) {
    const HeldOpenCase& c = GetParam();
    const std::string oldContents = "PROGRAM NAME:QEL_EMAT\r\nold\r\n";
    const std::string newContents(5000, 'n');
    writeFile(target_, oldContents);
    const fs::path fresh = folder_ / "fresh";
    if (c.how == Replacing::Rename) {
        writeFile(fresh, newContents);
    }

    const OtherProgramHolding other(target_, c.allowsDelete, c.holdFor);
    ASSERT_TRUE(other.holding());
    const auto started = std::chrono::steady_clock::now();
    bool ok = false;
    std::string problem;
    if (c.how == Replacing::Save) {
        const platform::SafeWriteResult saved =
            platform::WriteFileSafely(Utf8(target_), newContents, {.heldOpenWait = c.wait});
        ok = saved.ok;
        problem = saved.problem.Text(TLanguage::English);
    } else {
        const platform::Problem renamed = platform::RenameOver(Utf8(fresh), Utf8(target_), c.wait);
        ok = !renamed;
        problem = renamed.Text(TLanguage::English);
    }
    const auto took = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(ok, c.replaced) << problem;
    if (c.replaced) {
        EXPECT_TRUE(other.letGo());
        EXPECT_EQ(testsupport::ReadFile(target_), newContents);
        EXPECT_EQ(testsupport::EntryNames(folder_), std::vector<std::string>{"table.ecf"});
    } else {
        EXPECT_NE(problem.find("it cannot be replaced"), std::string::npos) << problem;
        EXPECT_GE(took, c.wait);
        EXPECT_EQ(testsupport::ReadFile(target_), oldContents);
        // The new bytes stay where they were: the save's temporary file gone,
        // the file to rename in its place.
        const std::vector<std::string> left = c.how == Replacing::Save
                                                  ? std::vector<std::string>{"table.ecf"}
                                                  : std::vector<std::string>{"fresh", "table.ecf"};
        EXPECT_EQ(testsupport::EntryNames(folder_), left);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Holders, HeldOpenWindowsTest,
    testing::Values(HeldOpenCase{"SaveOverAReaderWithoutLeaveToDelete", Replacing::Save, false,
                                 700ms, platform::HeldOpenWait, true},
                    HeldOpenCase{"SaveOverAReaderAllowingEverything", Replacing::Save, true, 700ms,
                                 platform::HeldOpenWait, true},
                    HeldOpenCase{"SaveOverAReaderThatKeepsIt", Replacing::Save, false, 60000ms,
                                 500ms, false},
                    HeldOpenCase{"RenameOverAReaderWithoutLeaveToDelete", Replacing::Rename, false,
                                 700ms, platform::HeldOpenWait, true},
                    HeldOpenCase{"RenameOverAReaderThatKeepsIt", Replacing::Rename, false, 60000ms,
                                 500ms, false}),
    [](const testing::TestParamInfo<HeldOpenCase>& row) { return row.param.name; });

} // namespace
