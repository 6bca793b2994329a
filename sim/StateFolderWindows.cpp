// The Windows side of the state folder: its place, its files and its lock,
// through the Windows API. Names are UTF-8 in the program and UTF-16 at the
// system; the lock is LockFileEx on the folder's lock file.
#include "platform/RenameOver.h"
#include "platform/WindowsText.h"
#include "sim/StateFiles.h"
#include "sim/StateFolder.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <io.h>
#include <windows.h>

namespace sim {
namespace {

std::wstring wide(const std::string& utf8) {
    return platform::WideFromUtf8(utf8);
}

std::string failure(const std::string& path, DWORD error = GetLastError()) {
    return path + ": " + platform::WindowsErrorMessage(error);
}

// The process's environment as the system keeps it (the C runtime's copy
// is narrow, in the ANSI code page).
std::string environment(const wchar_t* name) {
    std::wstring value(256, L'\0');
    for (;;) {
        const DWORD length =
            GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) {
            return {};
        }
        if (length < value.size()) {
            value.resize(length);
            return platform::Utf8FromWide(value);
        }
        value.resize(length);
    }
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (ok()) {
            CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// Shared so that a reader never stops a writer from replacing the file.
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool writeAll(HANDLE file, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        DWORD n = 0;
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 30));
        if (WriteFile(file, text.data() + done, size, &n, nullptr) == 0 || n == 0) {
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace

namespace files {

std::string ReplaceByNewFile(const std::string& path, const std::string& text) {
    const std::string fresh = path + ".new";
    const std::wstring freshName = wide(fresh);
    std::string error;
    {
        Handle file(CreateFileW(freshName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.ok()) {
            return failure(fresh);
        }
        if (!writeAll(file.get(), text) || FlushFileBuffers(file.get()) == 0) {
            error = failure(fresh);
        }
    }
    // Readers (the library in other programs, the tool, a virus scanner)
    // have the file open only for moments, and Windows will not replace it
    // meanwhile: their moments are waited out, within the platform's bound.
    if (error.empty()) {
        if (const DWORD code = platform::RenameOverWaiting(freshName, wide(path)); code != 0) {
            error = failure(path, code);
        }
    }
    if (!error.empty()) {
        DeleteFileW(freshName.c_str());
    }
    return error;
}

std::string AppendToFile(const std::string& path, const std::string& text, std::uintmax_t& size) {
    // Appending access only: every write goes to the end, as O_APPEND.
    Handle file(CreateFileW(wide(path).c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, shareAll,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.ok()) {
        return failure(path);
    }
    if (!writeAll(file.get(), text)) {
        return failure(path);
    }
    LARGE_INTEGER length{};
    size =
        GetFileSizeEx(file.get(), &length) != 0 ? static_cast<std::uintmax_t>(length.QuadPart) : 0;
    return {};
}

} // namespace files

std::string StateFolderPath() {
    if (std::string home = environment(L"VELQUIN_SIM_HOME"); !home.empty()) {
        return home;
    }
    const std::string local = environment(L"LOCALAPPDATA");
    return local.empty() ? "" : local + "\\velquin-sim";
}

std::string StateFolder::Prepare() const {
    if (path_.empty()) {
        return "no state folder: set VELQUIN_SIM_HOME";
    }
    // Parents too; %LOCALAPPDATA% is the user's own.
    const std::filesystem::path folder(wide(path_));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder)) {
        return std::filesystem::exists(folder) ? path_ + ": not a folder"
                                               : path_ + ": " + error.message();
    }
    return {};
}

// The lock is taken on the whole lock file and held through a C runtime
// descriptor, which StateLock keeps as on POSIX systems.
StateLock::StateLock(const StateFolder& folder) {
    const std::string path = folder.path() + "/lock";
    HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, shareAll, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error_ = failure(path);
        return;
    }
    OVERLAPPED whole{};
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) == 0) {
        error_ = failure(path);
        CloseHandle(file);
        return;
    }
    fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), 0);
    if (fd_ < 0) {
        error_ = path + ": no descriptor for the lock file";
        UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
        CloseHandle(file);
    }
}

StateLock::~StateLock() {
    if (fd_ >= 0) {
        // Unlocked at once: a lock left to the closing handle may linger.
        OVERLAPPED whole{};
        UnlockFileEx(reinterpret_cast<HANDLE>(::_get_osfhandle(fd_)), 0, MAXDWORD, MAXDWORD,
                     &whole);
        ::_close(fd_);
    }
}

} // namespace sim
