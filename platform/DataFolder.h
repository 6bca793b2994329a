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

} // namespace platform
