// The Windows side of StateFolder.h: the same files and the same promises
// through the Windows API. Names are UTF-8 in the program and UTF-16 at the
// system; the lock is LockFileEx on the folder's lock file.
#include "sim/StateFolder.h"

#include "sim/FactoryMemory.h"

#include <cstdlib>
#include <filesystem>
#include <io.h>
#include <windows.h>

namespace sim {
namespace {

std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    std::wstring text(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)),
        L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), static_cast<int>(text.size()));
    return text;
}

std::string utf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    std::string out(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), size,
                                                                 nullptr, 0, nullptr, nullptr)),
                    '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), static_cast<int>(out.size()),
                        nullptr, nullptr);
    return out;
}

std::string failure(const std::string& path, DWORD error = GetLastError()) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 && text != nullptr ? std::wstring(text, length) : L"";
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L'.' || message.back() == L' ')) {
        message.pop_back();
    }
    return path + ": " + (message.empty() ? "error " + std::to_string(error) : utf8(message));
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
            return utf8(value);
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

// The whole file; nothing when it does not exist, `error` set when it
// cannot be read.
std::optional<std::string> readWhole(const std::string& path, std::string& error) {
    Handle file(CreateFileW(wide(path).c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.ok()) {
        // A folder not made yet holds no file either.
        if (const DWORD code = GetLastError();
            code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
            error = failure(path, code);
        }
        return std::nullopt;
    }
    std::string text;
    char chunk[8192];
    for (;;) {
        DWORD n = 0;
        if (ReadFile(file.get(), chunk, sizeof chunk, &n, nullptr) == 0) {
            error = failure(path);
            return std::nullopt;
        }
        if (n == 0) {
            return text;
        }
        text.append(chunk, n);
    }
}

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

// Replaces `path` by a file holding `text`, never leaving a partial one.
std::string replaceFile(const std::string& path, const std::string& text) {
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
    // A reader that did not allow deletion (a C runtime stream, a virus
    // scanner) holds the name only for a moment: try again for a second.
    for (int attempt = 0; error.empty(); ++attempt) {
        if (MoveFileExW(freshName.c_str(), wide(path).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
            break;
        }
        const DWORD code = GetLastError();
        if ((code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) || attempt == 200) {
            error = failure(path, code);
        } else {
            Sleep(5);
        }
    }
    if (!error.empty()) {
        DeleteFileW(freshName.c_str());
    }
    return error;
}

} // namespace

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

LoadedState StateFolder::Load() const {
    LoadedState loaded;
    const std::optional<std::string> text = readWhole(statePath(), loaded.error);
    if (!loaded.error.empty()) {
        return loaded;
    }
    if (!text) {
        loaded.state = FactoryState();
        loaded.factory = true;
        return loaded;
    }
    ParsedState parsed = ParseState(*text);
    if (!parsed.state) {
        loaded.error = statePath() + ": " + parsed.error;
        return loaded;
    }
    loaded.state = std::move(parsed.state);
    return loaded;
}

std::string StateFolder::Save(const SimState& state) const {
    return replaceFile(statePath(), FormatState(state));
}

std::string StateFolder::AppendTrace(const std::string& line) const {
    const std::string path = path_ + "/trace";
    // Appending access only: every write goes to the end, as O_APPEND.
    Handle file(CreateFileW(wide(path).c_str(), FILE_APPEND_DATA, shareAll, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.ok()) {
        return failure(path);
    }
    return writeAll(file.get(), line + "\n") ? "" : failure(path);
}

StateFolder::Trace StateFolder::ReadTrace() const {
    Trace trace;
    const std::optional<std::string> text = readWhole(path_ + "/trace", trace.error);
    if (!text) {
        return trace;
    }
    std::size_t start = 0;
    for (std::size_t end = text->find('\n'); end != std::string::npos;
         start = end + 1, end = text->find('\n', start)) {
        trace.lines.push_back(text->substr(start, end - start));
    }
    return trace;
}

std::string StateFolder::ClearTrace() const {
    return replaceFile(path_ + "/trace", "");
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
