/*
 * Saves and loads the EMAT and material tables through real files in a temporary folder. One test
 * writes both tables and reads them back; the others make the open or the save fail and check that
 * the caller's table, the old file and the folder stay as they were. Counting the folder's entries
 * shows whether a save left another file behind. Failures of the file system come back as a
 * TFileResult, while a value that cannot be written throws.
 */
#include "files/ConfigFiles.h"
#include "model/RangeError.h"
#include "support/TemporaryFolder.h"
#include "support/TextFiles.h"
#ifndef _WIN32
#include "support/AsUnprivileged.h"
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;

const auto& readFile = testsupport::ReadFile;

// Counts files and folders directly inside `folder`, without going into subfolders.
std::size_t entriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class ConfigFilesOnDiskTest : public testing::Test {
protected:
    // Must stay the first member: the two paths below are built from it, and members are
    // initialized in the order they are declared.
    testsupport::TemporaryFolder folder_;
    const fs::path ecf_ = folder_.path() / "tables.ecf";
    const fs::path mcf_ = folder_.path() / "tables.mcf";
};

TEST_F(ConfigFilesOnDiskTest, ASavedTableLoadsBackAndSavingChangesNoFlag) {
    TEMATConfigs emat;
    emat[4].Name = "AB";
    emat[4].Changed = true;
    TMaterialConfigs material;
    material[0].Velocity = 5900;
    const TConfigsVersions versions{2, 1, 17};
    ASSERT_TRUE(SaveEMATConfigsToFile(ecf_.string(), emat, versions));
    ASSERT_TRUE(SaveMaterialConfigsToFile(mcf_.string(), material, versions));

    TEMATConfigs expected = emat;
    // The text is made from a copy, so the checks that follow see what the save itself did to
    // `emat`.
    EXPECT_EQ(readFile(ecf_), EMATConfigsFileText(expected, versions));
    // The save has filled the byte form of the name, padded with blanks. The marks stay as they
    // were: saving to a file is not sending to the gauge.
    EXPECT_EQ(emat[4].NameBytes[1], 'B');
    EXPECT_EQ(emat[4].NameBytes[2], ' ');
    EXPECT_TRUE(emat[4].Changed);
    EXPECT_FALSE(emat[5].Changed);

    TEMATConfigs ematRead;
    TMaterialConfigs materialRead;
    TConfigsVersions versionsRead;
    ASSERT_TRUE(LoadEMATConfigsFromFile(ecf_.string(), ematRead, versionsRead));
    EXPECT_EQ(versionsRead, versions);
    // Emptied so that the second load has to fill the versions itself; the first load's values
    // would pass the check.
    versionsRead = {};
    ASSERT_TRUE(LoadMaterialConfigsFromFile(mcf_.string(), materialRead, versionsRead));
    EXPECT_EQ(versionsRead, versions);
    EXPECT_EQ(ematRead[4].Name, "AB      ");
    EXPECT_EQ(materialRead[0].Velocity, 5900);
    // The two saved files and nothing else.
    EXPECT_EQ(entriesIn(folder_.path()), 2u);
}

TEST_F(ConfigFilesOnDiskTest, AFileThatCannotBeOpenedChangesNothing) {
    TEMATConfigs table;
    table[0].Name = "KEEP";
    TConfigsVersions versions{1, 2, 3};
    // A file that cannot be opened fails; it is not a refused header.
    const TFileResult loaded = LoadEMATConfigsFromFile(ecf_.string(), table, versions);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(loaded.Refused());
    EXPECT_EQ(loaded.error.Text(TLanguage::English),
              ecf_.string() + ": cannot be opened: No such file or directory");
    EXPECT_EQ(loaded.error.Text(TLanguage::Russian),
              ecf_.string() + ": не открывается: нет такого файла или папки");
    // Neither the table nor the versions were touched by the failed load.
    EXPECT_EQ(table[0].Name, "KEEP");
    EXPECT_EQ(versions, (TConfigsVersions{1, 2, 3}));
}

TEST_F(ConfigFilesOnDiskTest, AFailedSaveLeavesTheOldFileAsItWas) {
    TEMATConfigs table;
    ASSERT_TRUE(SaveEMATConfigsToFile(ecf_.string(), table, {9, 9, 9}));
    const std::string old = readFile(ecf_);
    table[0].Name = "NEW";

#ifndef _WIN32
    // POSIX only (permission bits, and a child without root's rights):
    // onto a file the operator may not write, in a folder open to all.
    // SafeFileWindowsTest covers a file that may not be written there.
    ::chmod(ecf_.c_str(), 0444);
    ::chmod(folder_.path().c_str(), 0777);
    // The save runs in a child, so its result comes back as a plain success flag and the message
    // text.
    const auto outcome = testsupport::AsUnprivileged([&] {
        const TFileResult saved = SaveEMATConfigsToFile(ecf_.string(), table, {});
        return std::pair{static_cast<bool>(saved), saved.error.Text(TLanguage::English)};
    });
    ::chmod(folder_.path().c_str(), 0755);
    ASSERT_TRUE(outcome.ran);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.text,
              ecf_.string() + ": cannot be saved: it cannot be written: Permission denied");
#endif

    // Onto a folder.
    const fs::path folder = folder_.path() / "folder.ecf";
    fs::create_directory(folder);
    // The target exists but is a folder, which must be reported and not replaced.
    const TFileResult saved = SaveEMATConfigsToFile(folder.string(), table, {});
    EXPECT_FALSE(saved) << "saved onto a folder";
    EXPECT_EQ(saved.error.fileName, folder.string());
    EXPECT_EQ(saved.error.reason.Text(TLanguage::English), "cannot be saved: it is a folder");
    EXPECT_EQ(saved.error.reason.Text(TLanguage::Russian), "не удаётся сохранить: это папка");
    EXPECT_TRUE(fs::is_directory(folder));

    // A value that cannot be written stops the save before the disk is touched.
    table[19].StartGain = std::numeric_limits<double>::quiet_NaN();
    // The bad value sits in the last record, so the whole table has to be converted before the
    // file is opened for writing.
    EXPECT_THROW((void)SaveEMATConfigsToFile(ecf_.string(), table, {}), RangeError);

    EXPECT_EQ(readFile(ecf_), old);
    // The old table file and the folder made above; none of the failed saves added an entry.
    EXPECT_EQ(entriesIn(folder_.path()), 2u);
}

} // namespace
