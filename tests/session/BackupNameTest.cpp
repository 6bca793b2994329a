#include "session/Backups.h"
#include "tests/support/Environment.h"
#include "tests/support/TemporaryFolder.h"

#ifndef _WIN32
#include "tests/support/AsUnprivileged.h"
#endif

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(BackupNameTest, OnlyTheProgramsOwnNamesAreBackups) {
    struct Case {
        const char* name;
        std::optional<TBackupName> parsed;
    };
    const Case cases[] = {
        {"2026-12-16T06-15-00-materials.mcf",
         TBackupName{"2026-12-16T06-15-00", TableKind::Materials, 1}},
        {"2026-12-16T06-15-00-emat.ecf", TBackupName{"2026-12-16T06-15-00", TableKind::EMAT, 1}},
        {"2026-12-16T06-15-00-emat-2.ecf", TBackupName{"2026-12-16T06-15-00", TableKind::EMAT, 2}},
        {"2026-12-16T06-15-00-materials-137.mcf",
         TBackupName{"2026-12-16T06-15-00", TableKind::Materials, 137}},
        {"2026-12-16T06-15-00-emat.mcf", std::nullopt},    // kind and extension disagree
        {"2026-12-16T06-15-00-emat.ECF", std::nullopt},    // not as the program writes it
        {"2026-12-16T06-15-00-emat-1.ecf", std::nullopt},  // the first has no suffix
        {"2026-12-16T06-15-00-emat-02.ecf", std::nullopt}, // no leading zero
        {"2026-12-16T06-15-00-emat-.ecf", std::nullopt},
        {"2026-12-16T06-15-00-emat-2x.ecf", std::nullopt},
        {"2026-12-16T06-15-00-probes.ecf", std::nullopt},
        {"2026-12-16 06-15-00-emat.ecf", std::nullopt},
        {"2026-12-16T06:15:00-emat.ecf", std::nullopt},
        {"2026-12-1xT06-15-00-emat.ecf", std::nullopt},
        {"2026-12-16T06-15-00emat.ecf", std::nullopt},
        {"2026-12-16T06-15-00-emat", std::nullopt},
        {"2026-12-16T06-15-00-emat-9999999999.ecf", std::nullopt},
        // Only a time that can be: a real date, hours, minutes and seconds.
        {"2024-02-29T23-59-59-emat.ecf", TBackupName{"2024-02-29T23-59-59", TableKind::EMAT, 1}},
        {"2026-12-31T23-59-60-emat.ecf", TBackupName{"2026-12-31T23-59-60", TableKind::EMAT, 1}},
        {"2025-13-45T99-99-99-emat.ecf", std::nullopt},
        {"2025-00-10T06-15-00-emat.ecf", std::nullopt},
        {"2025-02-29T06-15-00-emat.ecf", std::nullopt},
        {"2026-04-31T06-15-00-emat.ecf", std::nullopt},
        {"2026-12-00T06-15-00-emat.ecf", std::nullopt},
        {"2026-12-16T24-00-00-emat.ecf", std::nullopt},
        {"2026-12-16T06-60-00-emat.ecf", std::nullopt},
        {"2026-12-16T06-15-61-emat.ecf", std::nullopt},
        {"notes.txt", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseBackupName(c.name), c.parsed) << c.name;
        if (c.parsed) {
            EXPECT_EQ(c.parsed->FileName(), c.name);
        }
    }
}

TEST(BackupNameTest, NewerByTimeThenBySequence) {
    const TBackupName first{"2026-12-16T06-15-00", TableKind::EMAT, 1};
    const TBackupName second{"2026-12-16T06-15-00", TableKind::Materials, 2};
    const TBackupName tenth{"2026-12-16T06-15-00", TableKind::EMAT, 10};
    const TBackupName later{"2026-12-16T06-15-01", TableKind::EMAT, 1};
    EXPECT_LT(first, second);
    EXPECT_LT(second, tenth) << "10 after 2, not as text";
    EXPECT_LT(tenth, later);
}

#ifndef _WIN32 // the time zone from TZ: POSIX
TEST(BackupNameTest, TheStampIsTheLocalTime) {
    const char* zone = std::getenv("TZ");
    const std::string saved = zone != nullptr ? zone : "";
    const auto when = std::chrono::system_clock::from_time_t(1797401700); // 06:15 UTC
    testsupport::SetEnvironment("TZ", "UTC0");
    ::tzset();
    EXPECT_EQ(BackupStamp(when), "2026-12-16T06-15-00");
    testsupport::SetEnvironment("TZ", "MSK-3");
    ::tzset();
    EXPECT_EQ(BackupStamp(when), "2026-12-16T09-15-00");
    if (zone != nullptr) {
        testsupport::SetEnvironment("TZ", saved);
    } else {
        testsupport::UnsetEnvironment("TZ");
    }
    ::tzset();
    EXPECT_EQ(StampText("2026-12-16T09-15-00"), "2026-12-16 09:15:00");
}
#endif

TEST(BackupNameTest, TheListHoldsBackupFilesNewestFirst) {
    testsupport::TemporaryFolder folder;
    platform::Problem problem;
    EXPECT_TRUE(ListBackups(folder.path() / "missing", &problem).empty());
    EXPECT_TRUE(problem.Empty()) << "a missing folder holds no backups";
    for (const char* name :
         {"2026-12-16T06-15-00-emat.ecf", "2026-12-16T06-15-00-emat-10.ecf",
          "2026-12-16T06-15-00-emat-2.ecf", "2026-12-15T23-59-59-materials.mcf", "readme.txt"}) {
        std::ofstream(folder.path() / name) << "x";
    }
    fs::create_directory(folder.path() / "2026-12-17T00-00-00-emat.ecf"); // a folder: not a backup
#ifndef _WIN32
    fs::create_symlink(folder.path() / "2026-12-16T06-15-00-emat.ecf",
                       folder.path() / "2026-12-18T00-00-00-emat.ecf"); // a link: not one either
#endif
    std::vector<std::string> names;
    for (const TBackupFile& backup : ListBackups(folder.path(), &problem)) {
        names.push_back(backup.path.filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "2026-12-16T06-15-00-emat-10.ecf", "2026-12-16T06-15-00-emat-2.ecf",
                         "2026-12-16T06-15-00-emat.ecf", "2026-12-15T23-59-59-materials.mcf"}));
    EXPECT_TRUE(problem.Empty()) << problem.Text(TLanguage::English);
}

// A folder that cannot be listed is not one without backups: the listing
// names the folder and the reason.
TEST(BackupNameTest, AFolderThatCannotBeListedSaysWhy) {
    testsupport::TemporaryFolder folder;
    const fs::path file = folder.path() / "backups";
    std::ofstream(file) << "a file in the folder's place";
    platform::Problem problem;
    EXPECT_TRUE(ListBackups(file, &problem).empty());
    EXPECT_EQ(problem.Text(TLanguage::English), file.string() + ": is not a folder");
#ifndef _WIN32 // permission bits, binding only without root's rights
    const fs::path shut = folder.path() / "shut";
    fs::create_directory(shut);
    fs::permissions(shut, fs::perms::none);
    const auto outcome = testsupport::AsUnprivileged([&shut] {
        platform::Problem unreadable;
        const bool none = ListBackups(shut, &unreadable).empty();
        return std::pair{none, unreadable.Text(TLanguage::English)};
    });
    fs::permissions(shut, fs::perms::owner_all);
    ASSERT_TRUE(outcome.ran) << outcome.text;
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.text, shut.string() + ": cannot be read: Permission denied");
#endif
}

} // namespace
