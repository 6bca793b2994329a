#pragma once

#include "platform/Problem.h"
#include "session/TableKind.h"

#include <chrono>
#include <compare>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The backups of the gauge's tables that each send writes before its first
// write: ordinary config files in one folder, named by the local time and
// the kind, e.g. "2026-12-16T06-15-00-materials.mcf"; a second one within the
// same second gets "-2" before the extension, a third "-3", and so on. No
// backup ever replaces another.

struct TBackupSettings {
    bool enabled = true;
    // Empty: the user's backups folder (platform::BackupsFolder), looked up
    // at each backup.
    std::filesystem::path folder;
    // The time a backup is named by; tests stand in for the clock.
    std::function<std::chrono::system_clock::time_point()> now = [] {
        return std::chrono::system_clock::now();
    };
    // How many of the newest backups are kept; older ones of the program's
    // naming are removed after each backup, nothing else is. Names dated
    // after the time of the new backup are not counted, and stay.
    std::size_t keep = 200;
};

// A backup's file name, taken apart.
struct TBackupName {
    std::string stamp; // "2026-12-16T06-15-00", local time
    TableKind kind = TableKind::EMAT;
    unsigned sequence = 1; // 1 for the first of its second, which has no suffix

    std::string FileName() const;
    // Newest last: by time, then by sequence.
    std::strong_ordering operator<=>(const TBackupName& other) const;
    bool operator==(const TBackupName& other) const = default;
};

// The name of a file the program named as a backup, else nothing. Its time
// must be one that can be: "2025-13-45T99-99-99-emat.ecf" is no backup, is
// listed by nobody as one and never removed.
std::optional<TBackupName> ParseBackupName(std::string_view fileName);

// `when` in the local time zone as a backup's name gives it.
std::string BackupStamp(std::chrono::system_clock::time_point when);
// "2026-12-16T06-15-00" as "2026-12-16 06:15:00".
std::string StampText(std::string_view stamp);

// The folder the settings name, or why there is none.
struct TBackupFolder {
    std::filesystem::path folder;
    platform::Problem problem;
};
TBackupFolder BackupFolderOf(const TBackupSettings& settings);

struct TBackupFile {
    std::filesystem::path path;
    TBackupName name;
};
// The backups in `folder`, newest first: regular files of the program's
// naming only. A folder that is not there holds none; one that cannot be
// read, or a file in its place, sets `problem` (when given) to why, naming
// the folder, and lists what was read before.
std::vector<TBackupFile> ListBackups(const std::filesystem::path& folder,
                                     platform::Problem* problem = nullptr);

// Where a backup went, or why it could not be written.
struct TBackupResult {
    std::filesystem::path path;   // the new backup; empty on failure
    std::filesystem::path folder; // the folder it went to or was meant for
    platform::Problem problem;    // empty on success
};

// Saves `table` with `versions` as a new backup: makes the folder (its
// owner's alone) when it is missing, writes the config file whole under a
// temporary name and only then gives it the first backup name no file has
// (platform::WriteNewFileSafely), then removes the backups past the newest
// `keep`. No backup name ever holds part of a file, even when the program
// is killed while it writes. A backup that cannot be written leaves no
// file behind: an expected failure (the folder, the disk) is returned, its
// error naming the backup where it is about one; a value that cannot be
// written throws, as every save does.
template <typename Table>
TBackupResult WriteBackup(const TBackupSettings& settings, TVersionedTable<Table>& table);
