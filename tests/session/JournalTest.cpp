#include "session/Journal.h"
#include "session/JsonText.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TSendReport entry(const std::string& time, std::uint16_t number) {
    TSendReport e;
    e.time = time;
    e.program = "ematcfg";
    e.version = "1.0";
    e.device = "EMAT Thickness Gauge";
    e.versions[0] = 1;
    e.versions[2] = 7;
    e.kind = TableKind::Materials;
    e.file = "/home/op/steel \"new\".mcf";
    e.backup = "/home/op/.local/share/emat-manager/backups/2027-01-02T10-08-51-materials.mcf";
    e.records.push_back({number,
                         "СТАЛЬ\x1b[2J",
                         TRecordOutcome::Declined,
                         {{"name", true, std::string("OLD"), "СТАЛЬ\x1b[2J"},
                          {"velocity", false, std::string("5920"), "5930.5"}}});
    e.records.push_back({9, "B", TRecordOutcome::Verified, {{"velocity", false, {}, "1000"}}});
    return e;
}

class JournalTest : public testing::Test {
protected:
    void SetUp() override { settings.folder = folder.path() / "data"; }
    fs::path journal() const { return settings.folder / JournalFileName; }

    testsupport::TemporaryFolder folder;
    TJournalSettings settings;
};

TEST_F(JournalTest, AnEntryIsOneLineOfJsonThatReadsBackTheSame) {
    const TSendReport sent = entry("2027-01-02T10:08:51+03:00", 5);
    const std::string line = JournalLine(sent);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << "controls escaped";
    const std::optional<TJsonValue> json = ParseJson(line);
    ASSERT_TRUE(json);
    EXPECT_EQ(json->Member("sent")->text, "1");
    EXPECT_EQ(json->Member("not_taken")->text, "1");
    EXPECT_EQ(json->Member("records")->items[0].Member("outcome")->text, "declined");
    EXPECT_TRUE(json->Member("records")
                    ->items[1]
                    .Member("fields")
                    ->Member("velocity")
                    ->Member("before")
                    ->Is(TJsonValue::Type::Null));
    EXPECT_EQ(ParseJournalLine(line), sent);

    for (const char* broken : {"", "{}", "[1]", "{\"time\":1}", "not json",
                               "{\"time\":\"t\",\"program\":\"p\",\"version\":\"v\",\"table\":"
                               "\"rocks\",\"gauge\":{},\"records\":[]}"}) {
        EXPECT_FALSE(ParseJournalLine(broken)) << broken;
    }
    EXPECT_FALSE(ParseJournalLine(line.substr(0, line.size() - 1))) << "cut off";
}

TEST_F(JournalTest, TheTimeIsLocalWithItsOffset) {
    const std::string time = JournalTime(std::chrono::system_clock::from_time_t(1798884531));
    EXPECT_TRUE(
        std::regex_match(time, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")))
        << time;
}

TEST_F(JournalTest, EntriesComeNewestFirstAndATornOrForeignLineIsSkippedWithANote) {
    TJournalWriter writer;
    ASSERT_TRUE(writer.Open(settings).Empty());
    ASSERT_TRUE(writer.Append(entry("2027-01-01T00:00:00+00:00", 1)).Empty());
    { std::ofstream(journal(), std::ios::app) << "a line no program wrote\n"; }
    ASSERT_TRUE(writer.Append(entry("2027-01-02T00:00:00+00:00", 2)).Empty());
    // A power cut in the middle of the third entry's one write.
    const std::string third = JournalLine(entry("2027-01-03T00:00:00+00:00", 3));
    std::ofstream(journal(), std::ios::app) << third.substr(0, third.size() / 2);

    const TJournalRead read = ReadJournal(settings, TLanguage::English);
    EXPECT_TRUE(read.problem.Empty());
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].records[0].number, 2);
    EXPECT_EQ(read.entries[1].records[0].number, 1);
    EXPECT_EQ(read.notes,
              (std::vector<std::string>{"Line 2 of " + journal().string() +
                                            " is not a journal entry; it is skipped.",
                                        "The last line of " + journal().string() +
                                            " was cut off while it was written; it is skipped."}));
    const TJournalRead none = ReadJournal({true, folder.path() / "nothing yet"});
    EXPECT_TRUE(none.entries.empty());
    EXPECT_TRUE(none.problem.Empty()) << "no journal is no error";
}

TEST_F(JournalTest, ATenMebibyteJournalRotatesBeforeItPassesItsSize) {
    fs::create_directories(settings.folder);
    const std::uint64_t limit = settings.rotateAt;
    ASSERT_EQ(limit, 10u * 1024 * 1024);
    const std::string line = JournalLine(entry("2027-01-02T00:00:00+00:00", 4)) + "\n";
    {
        std::ofstream old(journal(), std::ios::binary);
        old << std::string(limit - line.size() - 1, 'x') << "\n";
    }
    std::ofstream(settings.folder / OlderJournalFileName) << "the oldest, dropped\n";

    TJournalWriter writer;
    ASSERT_TRUE(writer.Open(settings).Empty());
    ASSERT_TRUE(writer.Append(entry("2027-01-02T00:00:00+00:00", 4)).Empty())
        << "fits: exactly the size";
    EXPECT_EQ(fs::file_size(journal()), limit);
    ASSERT_TRUE(writer.Append(entry("2027-01-02T00:00:01+00:00", 5)).Empty());
    EXPECT_EQ(fs::file_size(settings.folder / OlderJournalFileName), limit);
    EXPECT_EQ(fileText(journal()), JournalLine(entry("2027-01-02T00:00:01+00:00", 5)) + "\n");

    const TJournalRead read = ReadJournal(settings);
    ASSERT_EQ(read.entries.size(), 2u) << "both files read";
    EXPECT_EQ(read.entries[0].records[0].number, 5);
    EXPECT_EQ(read.entries[1].records[0].number, 4);
}

#ifndef _WIN32
TEST_F(JournalTest, TheJournalIsItsOwnersAloneAndAPlantedLinkIsNotFollowed) {
    TJournalWriter writer;
    ASSERT_TRUE(writer.Open(settings).Empty());
    struct stat status {};
    ASSERT_EQ(::stat(journal().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(settings.folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    fs::remove(journal());
    const fs::path elsewhere = folder.path() / "elsewhere";
    std::ofstream(elsewhere) << "someone else's\n";
    fs::create_symlink(elsewhere, journal());
    TJournalWriter planted;
    const platform::Problem refused = planted.Open(settings);
    ASSERT_FALSE(refused.Empty());
    EXPECT_EQ(refused.Text(TLanguage::English), "is a symbolic link");
    EXPECT_EQ(fileText(elsewhere), "someone else's\n");
    EXPECT_FALSE(ReadJournal(settings).problem.Empty()) << "nor read through";
}
#endif

} // namespace
