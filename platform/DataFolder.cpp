#include "platform/DataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace platform {

namespace {

// An environment variable that names an absolute folder, or empty.
fs::path absoluteFolderIn(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] == '\0') {
        return {};
    }
    fs::path folder(value);
    return folder.is_absolute() ? folder : fs::path{};
}

} // namespace

FolderLookup UserDataFolder() {
    const fs::path own = "emat-manager";
#ifdef _WIN32
    const fs::path local = absoluteFolderIn("LOCALAPPDATA");
    if (local.empty()) {
        return {{}, Problem(TReason::NoLocalAppData)};
    }
    return {local / own, {}};
#else
    if (const fs::path data = absoluteFolderIn("XDG_DATA_HOME"); !data.empty()) {
        return {data / own, {}};
    }
    const fs::path home = absoluteFolderIn("HOME");
    if (home.empty()) {
        return {{}, Problem(TReason::NoHomeFolder)};
    }
    return {home / ".local" / "share" / own, {}};
#endif
}

FolderLookup BackupsFolder() {
    FolderLookup data = UserDataFolder();
    if (!data.folder.empty()) {
        data.folder /= "backups";
    }
    return data;
}

Problem MakeOwnFolder(const fs::path& folder) {
    // From the root ("/", or "C:\" with its drive): a drive alone is no
    // folder to make.
    fs::path made = folder.root_path();
    bool underAFile = false;
    for (const fs::path& part : folder.relative_path()) {
        made /= part;
        // A file where a folder should be: nothing can be made under it. Said
        // here rather than by the system, which words it differently on each.
        if (underAFile) {
            return Problem(TReason::Named, {made.string()})
                .AddErrno(TReason::CannotBeMade, ENOTDIR);
        }
        std::error_code error;
        const fs::file_status status = fs::status(made, error);
        if (fs::is_directory(status)) {
            continue;
        }
        if (fs::exists(status)) {
            underAFile = true;
            continue;
        }
#ifdef _WIN32
        if (!::CreateDirectoryW(made.c_str(), nullptr)) {
            const DWORD code = ::GetLastError();
            if (code != ERROR_ALREADY_EXISTS) {
                return Problem(TReason::Named, {made.string()})
                    .AddWindows(TReason::CannotBeMade, code);
            }
        }
#else
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            return Problem(TReason::Named, {made.string()}).AddErrno(TReason::CannotBeMade, errno);
        }
#endif
    }
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        return Problem(TReason::Named, {folder.string()}).Add(TReason::IsNotAFolder);
    }
    return {};
}

} // namespace platform
