#include "tests/sim/SimFixture.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

namespace simtest {
namespace {

using StateSafetyTest = SimFixture;

std::string FileText(const std::filesystem::path& path) {
#ifdef _WIN32
    // Read as the library and the tool read it, letting a writer replace the
    // file meanwhile; a C runtime stream would hold the name against that.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::string text;
    if (file != INVALID_HANDLE_VALUE) {
        char chunk[8192];
        DWORD n = 0;
        // At the end of the file ReadFile succeeds with n = 0, so both conditions are needed to
        // stop.
        while (ReadFile(file, chunk, sizeof chunk, &n, nullptr) != 0 && n > 0) {
            text.append(chunk, n);
        }
        CloseHandle(file);
    }
    return text;
#else
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
#endif
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the next call reads it. Binary mode keeps line ends as they are for the later comparison.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST_F(StateSafetyTest, AnUnreadableStateIsReportedAndNeverOverwritten) {
    ToolOk({"set", "type", "5"});
    const std::string valid = FileText(home_ / "state");
    std::string badRecord = valid;
    // "emat 3 " is 7 characters long, so this replaces the first two hex digits of the record and
    // leaves the length as it was.
    badRecord.replace(badRecord.find("emat 3 ") + 7, 2, "zz");
    struct Case {
        const char* name;
        std::string text;
    };
    // The cut at a line end starts its search at size - 2 to step over the final newline: "a\nb\n"
    // becomes "a\n". What remains consists of whole lines, so the damage shows only in what is
    // absent.
    const Case cases[] = {
        {"not ours", "hello\n"},
        {"empty", ""},
        {"cut in half", valid.substr(0, valid.size() / 2)},
        {"cut at a line end", valid.substr(0, valid.rfind('\n', valid.size() - 2) + 1)},
        {"a bad record", badRecord},
        {"something after the end", valid + "extra 1\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(home_ / "state", c.text);
        EXPECT_EQ(Library().InitUSB(), 0);
        ServiceBlock service = Command(readEmat, 1);
        EXPECT_EQ(Library().SendServiceBuffer(service.data()), 3);

        const auto status = Tool({"status"});
        EXPECT_EQ(status.exitCode, 1);
        EXPECT_NE(status.err.find("line "), std::string::npos) << status.err;
        EXPECT_NE(status.err.find("velquin-sim reset"), std::string::npos) << status.err;
        // The arguments are well formed, the poke with 26 digits for 13 bytes included, so the
        // state alone is the reason for failing.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"set", "type", "5"},
              {"attach"},
              {"detach"},
              {"poke", "emat", "1", "00000000000000000000000000"},
              {"dump", "emat"}}) {
            EXPECT_EQ(Tool(args).exitCode, 1) << testing::PrintToString(args);
        }
        // Compared after all the calls, so a write by any one of them would show.
        EXPECT_EQ(FileText(home_ / "state"), c.text);
    }
    // Reset is the way out that the error message names, and it must work on a broken file.
    ToolOk({"reset"});
    EXPECT_EQ(Library().InitUSB(), 5);
}

// The library stores records in a loop while the tool changes settings and
// other records from another process: every call and every run succeeds, a
// reader never meets half a file, and no change is lost.
TEST_F(StateSafetyTest, ConcurrentWritersNeitherTearNorLoseChanges) {
    ToolOk({"set", "type", "5"});
    ASSERT_EQ(Library().InitUSB(), 5);
    constexpr int rounds = 60;
    std::atomic<int> failures{0};
    std::vector<std::string> written(20);
    std::thread library([&] {
        for (int i = 0; i < rounds; ++i) {
            const int record = i % 20 + 1;
            std::vector<std::uint8_t> bytes(13, static_cast<std::uint8_t>(i));
            const Write write = WriteRecord(writeEmat, record, bytes);
            if (write.sent != 1 || write.checked != 1 || write.reply != 2 || write.stored != 1) {
                ++failures;
            }
            written[static_cast<std::size_t>(record - 1)] = Hex(bytes);
        }
    });
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done) {
            const std::string text = FileText(home_ / "state");
            if (text.find("\nmaterial 60 ") == std::string::npos || !text.ends_with('\n')) {
                ++torn;
            }
#ifdef _WIN32
            // Windows replaces no file while it is open: a reader that opened
            // it again the instant it closed it would shut every writer out
            // for good. Readers (the library, the tool, a virus scanner) have
            // it open for moments, and writers wait those out.
            Sleep(1);
#endif
        }
    });
    std::vector<std::string> poked(60);
    for (int i = 0; i < rounds / 3; ++i) {
        const std::string hex(30, "0123456789abcdef"[i % 16]);
        ToolOk({"poke", "materials", std::to_string(i + 1), hex});
        poked[static_cast<std::size_t>(i)] = hex;
        ToolOk({"set", "versions", std::to_string(i), "0", "0"});
        EXPECT_EQ(Dump("emat").size(), 20u);
    }
    library.join();
    done = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(Dump("emat"), written);
    const std::vector<std::string> materials = Dump("materials");
    for (int i = 0; i < rounds / 3; ++i) {
        EXPECT_EQ(materials[static_cast<std::size_t>(i)], poked[static_cast<std::size_t>(i)]);
    }
    EXPECT_NE(
        ToolOk({"status"}).find("configs versions: " + std::to_string(rounds / 3 - 1) + " 0 0"),
        std::string::npos);
}

} // namespace
} // namespace simtest
