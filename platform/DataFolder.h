#pragma once

#include "platform/Problem.h"

#include <filesystem>
#include <string>

namespace platform {

struct FolderLookup {
    std::filesystem::path folder; // empty when none could be named
    Problem problem;              // why not; empty when `folder` is set
};

// The program's folder of the user's data: $XDG_DATA_HOME/emat-manager, or
// ~/.local/share/emat-manager where XDG_DATA_HOME is unset, empty or not
// absolute (the XDG rule); on Windows %LOCALAPPDATA%\emat-manager. The
// journal of sends lives there. Only named here, not created.
FolderLookup UserDataFolder();
// The folder of the program's backups: "backups" in UserDataFolder().
FolderLookup BackupsFolder();

// Makes `folder` and every missing folder above it, each one its owner's
// alone (0700 on POSIX); folders that exist are left as they are. Empty when
// `folder` is a folder afterwards, else why not.
Problem MakeOwnFolder(const std::filesystem::path& folder);

enum class NewFileResult { Created, Exists, Failed };
struct NewFile {
    NewFileResult result = NewFileResult::Failed;
    Problem problem; // why, when Failed
};

// Creates `path` as a new, empty file for its owner alone. A name that is
// taken, by anything and even by another program at the same moment, is
// never opened: the result is Exists. So a name can be claimed before a file
// is written under it.
NewFile CreateNewFile(const std::filesystem::path& path);

} // namespace platform
