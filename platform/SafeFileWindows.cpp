// The Windows side of SafeFile.h: the same promise as on POSIX systems with
// the Windows API. The new bytes go to a temporary file beside the target,
// FlushFileBuffers puts them on the disk, and MoveFileExW with
// MOVEFILE_WRITE_THROUGH puts the file in the target's place in one step.
// Where a replacement cannot keep what the file is, it is written in place
// (SafeFileWindowsInPlace.cpp).
#include "platform/SafeFile.h"

#include "platform/RenameOver.h"
#include "platform/SafeFileWindowsParts.h"
#include "platform/WindowsText.h"
#include "platform/WriteAll.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace platform {
namespace {

using windows_save::Failed;

// The full name of an existing file with every link on the way followed, so
// that a link stays and the file it leads to is replaced.
std::wstring finalPath(HANDLE file, const std::wstring& fallback) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(
            file, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
        if (length == 0) {
            return fallback;
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length);
    }
}

std::wstring fullPath(const std::wstring& path) {
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    std::wstring full(length, L'\0');
    const DWORD written =
        length == 0 ? 0 : GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length) {
        return path;
    }
    full.resize(written);
    return full;
}

// The temporary file until it has taken the target's place: closed and
// removed unless released.
class TemporaryFile {
public:
    // Creates a new file "<folder>\.<name>.<random>"; fd() < 0 and error()
    // set when none can be made.
    TemporaryFile(const std::wstring& folder, const std::wstring& name) {
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        unsigned long long seed = static_cast<unsigned long long>(now.QuadPart) ^
                                  (static_cast<unsigned long long>(GetCurrentProcessId()) << 32);
        for (int attempt = 0; attempt < 100; ++attempt) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            wchar_t suffix[8];
            for (int i = 0; i < 6; ++i) {
                suffix[i] = L"abcdefghijklmnopqrstuvwxyz0123456789"[(seed >> (8 * i + 10)) % 36];
            }
            suffix[6] = L'\0';
            path_ = folder + L"\\." + name.substr(0, 200) + L"." + suffix;
            HANDLE handle = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle != INVALID_HANDLE_VALUE) {
                handle_ = handle;
                fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
                if (fd_ < 0) {
                    CloseHandle(handle);
                    DeleteFileW(path_.c_str());
                    error_ = ERROR_TOO_MANY_OPEN_FILES;
                }
                return;
            }
            error_ = GetLastError();
            if (error_ != ERROR_FILE_EXISTS && error_ != ERROR_ALREADY_EXISTS) {
                return;
            }
        }
    }
    ~TemporaryFile() {
        close();
        if (!released_ && created()) {
            DeleteFileW(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool created() const { return handle_ != INVALID_HANDLE_VALUE; }
    DWORD error() const { return error_; }
    int fd() const { return fd_; }
    HANDLE handle() const { return handle_; }
    const std::wstring& path() const { return path_; }
    bool close() {
        if (fd_ < 0) {
            return true;
        }
        const int fd = fd_;
        fd_ = -1;
        return ::_close(fd) == 0; // closes the handle too
    }
    void release() { released_ = true; }

private:
    std::wstring path_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    int fd_ = -1;
    DWORD error_ = 0;
    bool released_ = false;
};

} // namespace

SafeWriteResult WriteFileSafely(const std::string& path, std::string_view bytes,
                                const FileCalls& calls) {
    const windows_save::StopGuard stopGuard;
    const std::wstring given = WideFromUtf8(path);
    std::wstring target = fullPath(given);
    BY_HANDLE_FILE_INFORMATION existing{};
    existing.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    bool exists = false;
    {
        // Opened with no access at all only to look at it: this works for
        // folders and devices, and while others have the file open.
        HANDLE file =
            CreateFileW(given.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error != ERROR_FILE_NOT_FOUND) {
                return {false, Failed(TReason::CannotBeReached, error)};
            }
        } else {
            exists = true;
            const DWORD type = GetFileType(file);
            const bool known = GetFileInformationByHandle(file, &existing) != 0;
            target = finalPath(file, target);
            CloseHandle(file);
            if (type != FILE_TYPE_DISK || !known) {
                return {false, Problem(TReason::ItIsNotARegularFile)};
            }
            if ((existing.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                return {false, Problem(TReason::ItIsAFolder)};
            }
            // Refused for everyone, as a file without write permission is on
            // POSIX systems: an administrator's write would get through, and
            // moving over it would get round it.
            if ((existing.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
                return {false, Problem(TReason::ItIsReadOnly)};
            }
        }
    }
    // Moving over the file would get round a file the user may not write;
    // opening it for writing would not.
    if (exists) {
        HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return {false, Failed(TReason::CannotBeWritten, GetLastError())};
        }
        CloseHandle(file);
    }
    // A replacement would be a file of its own, apart from the other names.
    if (exists && existing.nNumberOfLinks > 1) {
        return windows_save::WriteInPlace(target, existing, bytes, calls);
    }

    const auto separator = target.find_last_of(L"\\/");
    const std::wstring folder =
        separator == std::wstring::npos ? L"." : target.substr(0, separator);
    const std::wstring name =
        separator == std::wstring::npos ? target : target.substr(separator + 1);
    TemporaryFile temporary(folder, name);
    if (!temporary.created()) {
        if (exists) {
            // A file we may write in a folder we may not add a file to.
            return windows_save::WriteInPlace(target, existing, bytes, calls);
        }
        return {false, Failed(TReason::NoTemporaryFile, temporary.error())};
    }
    if (!WriteAll(temporary.fd(), bytes, calls.write, windows_save::StopRequested)) {
        if (errno == EINTR && windows_save::StopRequested()) {
            return {false, Problem(TReason::Stopped)};
        }
        return {false, Problem::OfErrno(TReason::WritingFailed, errno)};
    }
    if (FlushFileBuffers(temporary.handle()) == 0) {
        return {false, Failed(TReason::FlushingFailed, GetLastError())};
    }
    if (!temporary.close()) {
        return {false, Problem::OfErrno(TReason::ClosingFailed, errno)};
    }
    // A replaced file keeps its attributes (hidden, archive, ...); a new one
    // gets the ordinary ones.
    const DWORD kept =
        existing.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (kept != 0 && SetFileAttributesW(temporary.path().c_str(), kept) == 0) {
        return {false, Failed(TReason::TemporaryAttributes, GetLastError())};
    }
    // The last moment to stop with the old file still in its place.
    if (windows_save::StopRequested()) {
        SetFileAttributesW(temporary.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        return {false, Problem(TReason::Stopped)};
    }
    // Another program that has the target open for a moment is waited for.
    if (const DWORD error = RenameOverWaiting(temporary.path(), target, calls.heldOpenWait,
                                              windows_save::StopRequested);
        error != 0) {
        SetFileAttributesW(temporary.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        if (windows_save::StopRequested()) {
            return {false, Problem(TReason::Stopped)};
        }
        // A file we may write but not replace (its permissions or the
        // folder's forbid it): written in place, where it stays. One that
        // another program keeps open is not.
        if (exists && error == ERROR_ACCESS_DENIED && MayNotBeDeleted(target)) {
            return windows_save::WriteInPlace(target, existing, bytes, calls);
        }
        return {false, Failed(TReason::CannotBeReplaced, error)};
    }
    temporary.release();
    return {};
}

} // namespace platform

namespace platform {

NewFileWrite WriteNewFileSafely(const std::string& folder, std::string_view bytes,
                                const std::function<std::string(unsigned)>& nameFor,
                                const FileCalls& calls) {
    const windows_save::StopGuard stopGuard;
    const std::string first = nameFor(1);
    if (first.empty()) {
        return {false, {}, {}, true};
    }
    const std::wstring wideFolder = WideFromUtf8(folder);
    TemporaryFile temporary(wideFolder, WideFromUtf8(first));
    if (!temporary.created()) {
        // A folder that takes no temporary file takes no file of that name either.
        return {false, folder + "\\" + first, Failed(TReason::CannotBeCreated, temporary.error())};
    }
    if (!WriteAll(temporary.fd(), bytes, calls.write, windows_save::StopRequested)) {
        if (errno == EINTR && windows_save::StopRequested()) {
            return {false, {}, Problem(TReason::Stopped)};
        }
        return {false, {}, Problem::OfErrno(TReason::WritingFailed, errno)};
    }
    if (FlushFileBuffers(temporary.handle()) == 0) {
        return {false, {}, Failed(TReason::FlushingFailed, GetLastError())};
    }
    if (!temporary.close()) {
        return {false, {}, Problem::OfErrno(TReason::ClosingFailed, errno)};
    }
    std::string name = first;
    for (unsigned n = 1; !name.empty(); name = nameFor(++n)) {
        if (windows_save::StopRequested()) {
            return {false, {}, Problem(TReason::Stopped)};
        }
        const std::string path = folder + "\\" + name;
        // Without MOVEFILE_REPLACE_EXISTING: a name that is taken stays as it is.
        if (MoveFileExW(temporary.path().c_str(), WideFromUtf8(path).c_str(),
                        MOVEFILE_WRITE_THROUGH) != 0) {
            temporary.release();
            return {true, path, {}};
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
            return {false, path, Failed(TReason::CannotBeCreated, error)};
        }
    }
    return {false, {}, {}, true};
}

} // namespace platform
