// ematcfg's backups before sends, end to end against the simulated gauge.
#include "tests/support/Lines.h"
#include "tests/support/RunProcess.h"
#include "tests/support/SimulatedGaugeHome.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;
const auto& has = testsupport::Contains;
const auto& readFile = testsupport::ReadFile;
using testsupport::ProcessResult;

// ematcfg with HOME and XDG_DATA_HOME in folders of the test's own.
class EmatcfgBackupsTest : public testing::Test {
protected:
    void SetUp() override {
        gauge.Sim("reset");
        fs::create_directory(folder.path() / "home");
    }
    ProcessResult ematcfg(std::vector<std::string> arguments,
                          std::map<std::string, std::string> env = {}) {
        arguments.insert(arguments.begin(), EMATCFG);
        env.merge(gauge.Environment());
        env.emplace("HOME", (folder.path() / "home").string());
        env.emplace("EMATCFG_FAKE_CLOCK", "1");
        env.emplace("LC_ALL", "C.UTF-8");
        return testsupport::run(arguments, env);
    }
    int traced(const std::string& prefix) {
        const auto calls = gauge.Trace();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const auto& call) {
            return call.rfind(prefix, 0) == 0;
        }));
    }
    std::string path(const std::string& name) const { return (folder.path() / name).string(); }
    // The backups folder the gauge's environment names (XDG_DATA_HOME).
    fs::path backups() const { return gauge.Folder() / "data" / "emat-manager" / "backups"; }
    // The backup a send named on stderr.
    static std::string namedBackup(const ProcessResult& result) {
        const std::string prefix = "backup of the gauge's table before the send: ";
        for (const std::string& line : testsupport::Lines(result.err)) {
            if (line.rfind(prefix, 0) == 0) {
                return line.substr(prefix.size());
            }
        }
        ADD_FAILURE() << "no backup named in: " << result.err;
        return {};
    }

    testsupport::TemporaryFolder folder;
    testsupport::SimulatedGaugeHome gauge;
};

TEST_F(EmatcfgBackupsTest, SendBacksUpTheGaugesTableAndSendingTheBackupRestoresIt) {
    ASSERT_EQ(ematcfg({"receive", "emat", "-o", path("before.ecf")}).exitCode, 0);
    const std::vector<std::string> held = gauge.Dump("emat");
    // A table of the defaults: a CSV with no records.
    std::ofstream(path("new.csv"), std::ios::binary)
        << "number,name,delay,low_limit,start_gain\r\n";
    ASSERT_EQ(
        ematcfg({"import", path("new.csv"), "--kind", "emat", "-o", path("new.ecf")}).exitCode, 0);

    gauge.Sim("trace --clear");
    const ProcessResult sent = ematcfg({"send", path("new.ecf")});
    ASSERT_EQ(sent.exitCode, 0) << sent.err;
    const fs::path backup = namedBackup(sent);
    EXPECT_EQ(backup.parent_path(), backups());
    EXPECT_TRUE(std::regex_match(backup.filename().string(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d-emat\.ecf)")))
        << backup;
    EXPECT_EQ(readFile(backup), readFile(path("before.ecf"))) << "as a receive saves it";
    const auto calls = gauge.Trace();
    const auto firstWrite = std::find_if(calls.begin(), calls.end(), [](const std::string& call) {
        return call.rfind("SendServiceBuffer 23", 0) == 0;
    });
    EXPECT_EQ(std::count_if(
                  calls.begin(), firstWrite,
                  [](const std::string& call) { return call.rfind("CheckBulkBuffer 21", 0) == 0; }),
              20)
        << "the whole table read before the first write";
    EXPECT_NE(gauge.Dump("emat"), held);

    const ProcessResult restored = ematcfg({"send", backup.string()});
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_EQ(gauge.Dump("emat"), held);
    EXPECT_NE(namedBackup(restored), backup.string()) << "the restore backed up the new table";
    EXPECT_TRUE(fs::exists(backup));
}

TEST_F(EmatcfgBackupsTest, TheBackupIsReadAnewAfterACompareAndNoBackupReadsOnlyTheWrites) {
    ASSERT_EQ(ematcfg({"receive", "materials", "-o", path("m.mcf")}).exitCode, 0);
    gauge.Sim("poke materials 9 6c65616420202020202fe803000000"); // 1000 m/s
    gauge.Sim("trace --clear");
    const ProcessResult sent = ematcfg({"send", path("m.mcf"), "--only-different"});
    ASSERT_EQ(sent.exitCode, 0) << sent.err;
    EXPECT_EQ(testsupport::Lines(sent.out),
              std::vector<std::string>{"sent records: 9 (read back and verified)"});
    EXPECT_EQ(traced("CheckBulkBuffer 22"), 60 + 60 + 1)
        << "the compare's read, the backup's and the write's read back";
    EXPECT_TRUE(has(readFile(namedBackup(sent)), "US_VELOCITY:1000\r\n"));

    gauge.Sim("trace --clear");
    const ProcessResult dry = ematcfg({"send", path("m.mcf"), "--dry-run"});
    EXPECT_EQ(dry.exitCode, 0);
    const ProcessResult unbacked = ematcfg({"send", path("m.mcf"), "--no-backup"});
    ASSERT_EQ(unbacked.exitCode, 0) << unbacked.err;
    EXPECT_FALSE(has(unbacked.err, "backup")) << unbacked.err;
    EXPECT_EQ(traced("CheckBulkBuffer"), 60) << "each record read back, nothing more";
    EXPECT_EQ(traced("SendBulkBuffer 24"), 60);
    EXPECT_EQ(std::distance(fs::directory_iterator(backups()), fs::directory_iterator()), 1);
}

TEST_F(EmatcfgBackupsTest, ABackupThatCannotBeMadeStopsTheSendBeforeAnyWrite) {
    ASSERT_EQ(ematcfg({"receive", "emat", "-o", path("p.ecf")}).exitCode, 0);
    std::ofstream(path("plain")) << "a file where a folder should be";
    const std::vector<std::string> held = gauge.Dump("emat");
    gauge.Sim("trace --clear");
    const ProcessResult refused =
        ematcfg({"send", path("p.ecf")},
                {{"XDG_DATA_HOME", path("plain")}, {"LOCALAPPDATA", path("plain")}});
    EXPECT_EQ(refused.exitCode, 3);
    const std::string named = (fs::path(path("plain")) / "emat-manager" / "backups").string();
    EXPECT_TRUE(has(refused.err, "ematcfg send: Backup error: The gauge's table could not be "
                                 "saved in the backups folder " +
                                     named + ": "))
        << refused.err;
    EXPECT_TRUE(has(refused.err, "Nothing was sent to the gauge.")) << refused.err;
    EXPECT_TRUE(has(refused.err, "not sent: 1, 2, 3")) << refused.err;
    EXPECT_EQ(traced("SendServiceBuffer 23"), 0);
    EXPECT_EQ(gauge.Dump("emat"), held);

#ifndef _WIN32 // Windows takes the language from the user's settings, not the environment
    const ProcessResult russian = ematcfg(
        {"send", path("p.ecf")}, {{"XDG_DATA_HOME", path("plain")}, {"LC_ALL", "ru_RU.UTF-8"}});
    EXPECT_EQ(russian.exitCode, 3);
    EXPECT_TRUE(has(russian.err, "Ошибка резервного копирования: Не удалось сохранить таблицу "
                                 "прибора в папку резервных копий "))
        << russian.err;
#endif
}

// A folder that cannot be listed is not "no backups": the reason and the
// folder, exit 2; a missing one holds none.
TEST_F(EmatcfgBackupsTest, BackupsSaysWhyAFolderCannotBeListed) {
    fs::create_directories(backups().parent_path());
    std::ofstream(backups()) << "a file in the folder's place";
    const ProcessResult file = ematcfg({"backups"});
    EXPECT_EQ(file.exitCode, 2);
    EXPECT_EQ(file.out, "");
    EXPECT_TRUE(
        has(file.err, "the backups cannot be listed: " + backups().string() + ": is not a folder"))
        << file.err;

    // A folder that cannot be read says so the same way (tests/session/BackupNameTest.cpp).
}

TEST_F(EmatcfgBackupsTest, BackupsListsNewestFirstWithTheRecordsThatDifferFromTheGauge) {
    const ProcessResult none = ematcfg({"backups"});
    EXPECT_EQ(none.exitCode, 0) << none.err;
    EXPECT_EQ(testsupport::Lines(none.out),
              std::vector<std::string>{"no backups in " + backups().string()});

    // An EMAT backup that differs from the gauge in record 8 after the send,
    // then a material backup equal to the gauge's table.
    ASSERT_EQ(ematcfg({"receive", "emat", "-o", path("p.ecf")}).exitCode, 0);
    gauge.Sim("poke emat 8 6e6577202020202f580205420e");
    const ProcessResult emat = ematcfg({"send", path("p.ecf"), "--only-different"});
    ASSERT_EQ(emat.exitCode, 0) << emat.err;
    ASSERT_EQ(ematcfg({"receive", "materials", "-o", path("m.mcf")}).exitCode, 0);
    const ProcessResult materials = ematcfg({"send", path("m.mcf")});
    ASSERT_EQ(materials.exitCode, 0) << materials.err;
    std::ofstream(backups() / "notes.txt") << "not a backup";
    fs::copy_file(namedBackup(emat), backups() / "2025-13-45T99-99-99-emat.ecf"); // no real time

    gauge.Sim("trace --clear");
    const ProcessResult listed = ematcfg({"backups"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    const auto lines = testsupport::Lines(listed.out);
    ASSERT_EQ(lines.size(), 3u) << listed.out;
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(time +kind +differ +backup)")))
        << lines[0];
    const std::regex row(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d  (emat|materials) +(\d+|-)  (.+))");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(lines[1], parts, row)) << lines[1];
    EXPECT_EQ(parts[1], "materials");
    EXPECT_EQ(parts[2], "0");
    EXPECT_EQ(parts[3], namedBackup(materials));
    ASSERT_TRUE(std::regex_match(lines[2], parts, row)) << lines[2];
    EXPECT_EQ(parts[1], "emat");
    EXPECT_EQ(parts[2], "1");
    EXPECT_EQ(parts[3], namedBackup(emat));
    EXPECT_EQ(traced("CheckBulkBuffer 21"), 20) << "read once for the kind";
    EXPECT_EQ(traced("CheckBulkBuffer 22"), 60);
    EXPECT_EQ(traced("SendServiceBuffer 2") - traced("SendServiceBuffer 21") -
                  traced("SendServiceBuffer 22"),
              0)
        << "nothing written";

    gauge.Sim("detach");
    const ProcessResult detached = ematcfg({"backups"});
    EXPECT_EQ(detached.exitCode, 0) << detached.err;
    EXPECT_TRUE(has(detached.err, "listed without the records that differ from the gauge's "
                                  "table: USB:no USB device"))
        << detached.err;
    const auto without = testsupport::Lines(detached.out);
    ASSERT_EQ(without.size(), 3u);
    EXPECT_TRUE(std::regex_search(without[1], std::regex("  materials +-  "))) << without[1];
}

} // namespace
