#include "device/SimulatedGauge.h"
#include "files/ConfigFiles.h"
#include "files/RecordFields.h"
#include "session/Session.h"
#include "tests/support/FolderEntries.h"
#include "tests/support/Lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;
using std::chrono::system_clock;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> namesIn(const fs::path& folder) {
    return testsupport::EntryNames(folder);
}

// A session whose sends back up into a folder of the test's own, named by a
// clock that the test sets.
class SendBackupTest : public SimulatedGauge {
protected:
    void SetUp() override {
        SimulatedGauge::SetUp();
        session = open();
        folder = home / "backups";
        session->Backups().folder = folder;
        session->Backups().now = [this] { return now; };
    }
    std::unique_ptr<TSession> open() {
        auto opened = std::make_unique<TSession>(ui, simulatorSearch(), TLanguage::English,
                                                 TFormatSettings{});
        opened->OpenDevice();
        EXPECT_EQ(opened->DeviceState().Connected, 1);
        return opened;
    }
    // What a receive and a save of the gauge's table write now.
    template <typename Table> std::string receivedFile() {
        auto other = open();
        EXPECT_TRUE(other->Receive<Table>());
        const fs::path path = home / "received";
        EXPECT_TRUE(other->Save<Table>(path.string()));
        return fileText(path);
    }
    template <typename Table> void markAll() { session->SetAllMarks<Table>(true); }
    int traced(const std::string& prefix) {
        const auto calls = trace();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const auto& call) {
            return call.starts_with(prefix);
        }));
    }
    std::string stamp() const { return BackupStamp(now); }

    std::unique_ptr<TSession> session;
    fs::path folder;
    system_clock::time_point now = system_clock::from_time_t(1797401700);
};

TEST_F(SendBackupTest, ASendsBackupIsTheTableTheGaugeHeldAsAReceiveWouldSaveIt) {
    sim("set versions 3 1 4");
    session->ReopenDevice(); // the versions of the identify reply are the backup's
    sim("poke emat 2 70726f62652f2020b801089411"); // 45 dB: a receive makes it the defaults
    sim("poke emat 3 61622f0000000000f40105420e");
    const std::string before = receivedFile<TEMATConfigs>();

    // A file of other versions and other values, all of it marked.
    TVersionedTable<TEMATConfigs> file{MakeConfigTable<TEMATConfigs>({}), {7, 8, 9}};
    file.records[2].Name = "NEW     ";
    std::ofstream(home / "new.ecf", std::ios::binary)
        << EMATConfigsFileText(file.records, file.versions);
    ASSERT_TRUE(session->Load<TEMATConfigs>((home / "new.ecf").string()));
    clearTrace();

    ASSERT_TRUE(session->Send<TEMATConfigs>());
    const fs::path backup = folder / (stamp() + "-emat.ecf");
    EXPECT_EQ(session->LastBackup(), backup);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{backup.filename().string()});
    EXPECT_EQ(fileText(backup), before) << "versions 3.1.4 and the gauge's records, repaired";
    // The whole table was read before the first write.
    const auto calls = trace();
    const auto firstWrite = std::find_if(calls.begin(), calls.end(), [](const std::string& call) {
        return call.starts_with("SendServiceBuffer 23");
    });
    EXPECT_EQ(std::count_if(
                  calls.begin(), firstWrite,
                  [](const std::string& call) { return call.starts_with("CheckBulkBuffer 21"); }),
              20);
    EXPECT_NE(receivedFile<TEMATConfigs>(), before) << "the send did write";
}

TEST_F(SendBackupTest, TheBackupIsReadAnewWhenTheSendStartsNotTakenFromACompare) {
    ASSERT_TRUE(session->Receive<TMaterialConfigs>());
    ASSERT_TRUE(session->SetValue<TMaterialConfigs>(10, VelocityField, "2000"));
    std::uint16_t differing = 0;
    ASSERT_TRUE(session->CompareWithGauge<TMaterialConfigs>(differing));
    // Another program writes record 3 between the compare and the send.
    sim("poke materials 3 6c65616420202020202fd007000000");
    const std::string held = receivedFile<TMaterialConfigs>();
    clearTrace();
    ASSERT_TRUE(session->Send<TMaterialConfigs>());
    EXPECT_EQ(traced("CheckBulkBuffer 22"), 60 + 1) << "the backup's read, and the read back";
    EXPECT_EQ(traced("SendServiceBuffer 24"), 1);
    EXPECT_EQ(fileText(session->LastBackup()), held) << "the table the gauge held at the send";
}

TEST_F(SendBackupTest, ABackupThatCannotBeWrittenStopsTheSendBeforeItsFirstWrite) {
    std::ofstream(home / "plain") << "a file where the folder should be";
    session->Backups().folder = home / "plain" / "backups";
    markAll<TEMATConfigs>();
    const std::vector<std::string> held = gauge->Dump("emat");
    clearTrace();

    const TOutcome outcome = session->Send<TEMATConfigs>();
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.caption, SendErrorCaption);
    EXPECT_EQ(outcome.addedCaption, BackupFailedCaption);
    EXPECT_EQ(outcome.addedText, BackupFailedText);
    const std::string refused = (home / "plain" / "backups").string();
    EXPECT_EQ(outcome.values, std::vector<std::string>{refused});
    EXPECT_EQ(OutcomeText(outcome, TLanguage::English),
              "The gauge's table could not be saved in the backups folder " + refused + ": " +
                  refused + ": cannot be made: Not a directory. Nothing was sent to the gauge.");
    EXPECT_EQ(OutcomeText(outcome, TLanguage::Russian),
              "Не удалось сохранить таблицу прибора в папку резервных копий " + refused + ": " +
                  refused +
                  ": не удаётся создать: часть пути — не папка. В прибор ничего не "
                  "отправлено.");
    EXPECT_EQ(OutcomeCaption(outcome, TLanguage::Russian), "Ошибка резервного копирования");

    EXPECT_EQ(traced("SendServiceBuffer 23"), 0);
    EXPECT_EQ(gauge->Dump("emat"), held);
    for (const auto& record : session->EMATConfigs()) {
        EXPECT_TRUE(record.Changed);
    }
    EXPECT_TRUE(session->LastBackup().empty());
}

TEST_F(SendBackupTest, ABackupThatCannotBeReadStopsTheSendBeforeItsFirstWrite) {
    markAll<TMaterialConfigs>();
    sim("fail CheckBulkBuffer material:31");
    const TOutcome outcome = session->Send<TMaterialConfigs>();
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.caption, SendErrorCaption);
    EXPECT_EQ(outcome.text, SendMaterialsError);
    EXPECT_EQ(outcome.addedText, BackupReadFailedText);
    EXPECT_EQ(OutcomeCaption(outcome, TLanguage::English), "Error on sending data");
    EXPECT_EQ(traced("SendServiceBuffer 24"), 0);
    EXPECT_FALSE(fs::exists(folder));
    for (const auto& record : session->MaterialConfigs()) {
        EXPECT_TRUE(record.Changed);
    }
}

TEST_F(SendBackupTest, NoBackupWithNothingMarkedOrWithBackupsOff) {
    clearTrace();
    ASSERT_TRUE(session->Send<TEMATConfigs>());
    EXPECT_TRUE(trace().empty());
    EXPECT_FALSE(fs::exists(folder));

    session->Backups().enabled = false;
    session->SetMark<TEMATConfigs>(4, true);
    ASSERT_TRUE(session->Send<TEMATConfigs>());
    EXPECT_EQ(traced("CheckBulkBuffer"), 1) << "the written record's read back alone";
    EXPECT_EQ(traced("SendServiceBuffer 23"), 1);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(session->LastBackup().empty());
}

TEST_F(SendBackupTest, ABackupNeverReplacesAnother) {
    fs::create_directories(folder);
    const std::string first = stamp() + "-emat.ecf";
    std::ofstream(folder / first) << "an older backup";
#ifndef _WIN32
    // A link in the next name's place, leading nowhere: not followed.
    fs::create_symlink(home / "elsewhere", folder / (stamp() + "-emat-2.ecf"));
#else
    std::ofstream(folder / (stamp() + "-emat-2.ecf")) << "another";
#endif
    for (int send = 0; send < 2; ++send) {
        session->SetMark<TEMATConfigs>(1, true);
        ASSERT_TRUE(session->Send<TEMATConfigs>());
    }
    EXPECT_EQ(fileText(folder / first), "an older backup");
    EXPECT_FALSE(fs::exists(home / "elsewhere"));
    EXPECT_EQ(session->LastBackup(), folder / (stamp() + "-emat-4.ecf"));
    const auto third = testsupport::Lines(fileText(folder / (stamp() + "-emat-3.ecf")));
    EXPECT_EQ(third.size(), 247u) << "a whole EMAT file";
}

TEST_F(SendBackupTest, TheNewest200AreKeptAndNothingElseIsRemoved) {
    fs::create_directories(folder);
    // 205 older backups of both kinds, one a minute, and files of other names.
    std::vector<std::string> older;
    for (int i = 0; i < 205; ++i) {
        const TableKind kind = i % 2 == 0 ? TableKind::EMAT : TableKind::Materials;
        const std::string name =
            TBackupName{BackupStamp(now - std::chrono::minutes(205 - i)), kind, 1}.FileName();
        std::ofstream(folder / name) << "old";
        older.push_back(name);
    }
    // The impossible date would be the oldest of all, were it a backup.
    const std::vector<std::string> foreign{"notes.txt", stamp() + "-emat.mcf",
                                           stamp() + "-probes.ecf", stamp() + "-emat-01.ecf",
                                           "2025-13-45T99-99-99-emat.ecf"};
    for (const std::string& name : foreign) {
        std::ofstream(folder / name) << "keep me";
    }
    session->SetMark<TEMATConfigs>(1, true);
    ASSERT_TRUE(session->Send<TEMATConfigs>());

    const std::vector<TBackupFile> kept = ListBackups(folder);
    ASSERT_EQ(kept.size(), 200u);
    EXPECT_EQ(kept.front().path, session->LastBackup());
    EXPECT_EQ(kept.back().path.filename().string(), older[6]) << "the six oldest went";
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(fs::exists(folder / older[static_cast<std::size_t>(i)])) << older[i];
    }
    for (const std::string& name : foreign) {
        EXPECT_EQ(fileText(folder / name), "keep me") << name;
    }

    // A clock set back names the new backup oldest of all: it is kept anyway,
    // and the backups then dated after it are neither counted nor removed.
    now -= std::chrono::hours(24 * 365);
    session->SetMark<TEMATConfigs>(1, true);
    ASSERT_TRUE(session->Send<TEMATConfigs>());
    EXPECT_TRUE(fs::exists(session->LastBackup()));
    EXPECT_EQ(ListBackups(folder).size(), 201u);
}

// Names dated after now (planted, or written while the clock ran ahead)
// would else count as the newest and push every real backup out.
TEST_F(SendBackupTest, NamesDatedAfterNowAreNeitherCountedNorRemoved) {
    fs::create_directories(folder);
    session->Backups().keep = 3;
    std::vector<std::string> future, past;
    for (int i = 1; i <= 5; ++i) {
        future.push_back(
            TBackupName{BackupStamp(now + std::chrono::hours(i)), TableKind::EMAT, 1}.FileName());
        past.push_back(
            TBackupName{BackupStamp(now - std::chrono::hours(i)), TableKind::EMAT, 1}.FileName());
    }
    for (const auto& name : future) {
        std::ofstream(folder / name) << "future";
    }
    for (const auto& name : past) {
        std::ofstream(folder / name) << "past";
    }
    session->SetMark<TEMATConfigs>(1, true);
    ASSERT_TRUE(session->Send<TEMATConfigs>());
    for (const auto& name : future) {
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    }
    // The new one and the two newest before it.
    for (std::size_t i = 0; i < past.size(); ++i) {
        EXPECT_EQ(fs::exists(folder / past[i]), i < 2) << past[i];
    }
    EXPECT_TRUE(fs::exists(session->LastBackup()));
}

// A backup being written is a hidden temporary file until it is whole: a
// listing passes it over, and the first backup name stays free for it.
TEST_F(SendBackupTest, ATemporaryFileIsNoBackup) {
    fs::create_directories(folder);
    const std::string temporary = "." + stamp() + "-emat.ecf.Ab12Cd";
    std::ofstream(folder / temporary) << "";
    EXPECT_TRUE(ListBackups(folder).empty());
    session->SetMark<TEMATConfigs>(1, true);
    ASSERT_TRUE(session->Send<TEMATConfigs>());
    EXPECT_EQ(session->LastBackup(), folder / (stamp() + "-emat.ecf"));
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{temporary, stamp() + "-emat.ecf"}));
}

TEST_F(SendBackupTest, TheDefaultFolderIsTheUsersDataFolderMadeForTheOwnerAlone) {
    session->Backups().folder.clear();
    markAll<TEMATConfigs>();
#ifndef _WIN32
    const mode_t umask = ::umask(022);
#endif
    ASSERT_TRUE(session->Send<TEMATConfigs>());
#ifndef _WIN32
    ::umask(umask);
#endif
    // SimulatedGaugeHome points XDG_DATA_HOME (LOCALAPPDATA) to its "data".
    const fs::path expected = home / "data" / "emat-manager" / "backups";
    EXPECT_EQ(session->LastBackup(), expected / (stamp() + "-emat.ecf"));
#ifndef _WIN32
    for (const fs::path& made : {home / "data", home / "data" / "emat-manager", expected}) {
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
    }
#endif
}

} // namespace
