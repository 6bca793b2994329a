// The Windows save's in-place fallback and its console-stop handling.
#include "platform/SafeFileWindowsParts.h"

#include "platform/WindowsText.h"
#include "platform/WriteAll.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <io.h>

namespace platform::windows_save {
namespace {

SRWLOCK saving = SRWLOCK_INIT;
std::atomic<bool> stopRequested{false};

BOOL WINAPI onConsoleControl(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        break;
    default:
        return FALSE;
    }
    stopRequested = true;
    // Held by the saving thread until the save has undone what it began.
    AcquireSRWLockExclusive(&saving);
    ReleaseSRWLockExclusive(&saving);
    return FALSE;
}

// No file larger than this is written in place, as its old contents are
// kept in memory until the new ones are safely on the disk.
constexpr std::uint64_t largestInPlace = 64 * 1024 * 1024;

bool writeAt(HANDLE file, std::string_view bytes) {
    LARGE_INTEGER start{};
    if (SetFilePointerEx(file, start, nullptr, FILE_BEGIN) == 0) {
        return false;
    }
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(bytes.size() < (1u << 30) ? bytes.size() : 1u << 30);
        if (WriteFile(file, bytes.data(), size, &written, nullptr) == 0 || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// Puts the old contents back: the same bytes, the same length, on the disk.
bool putBack(HANDLE file, std::string_view old) {
    return writeAt(file, old) && SetEndOfFile(file) != 0 && FlushFileBuffers(file) != 0;
}

} // namespace

StopGuard::StopGuard() {
    AcquireSRWLockExclusive(&saving);
    stopRequested = false;
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

StopGuard::~StopGuard() {
    // Released first: the system may hold its own lock over the handlers
    // while ours waits for this one, and removing a handler takes that lock.
    ReleaseSRWLockExclusive(&saving);
    SetConsoleCtrlHandler(onConsoleControl, FALSE);
}

bool StopRequested() {
    return stopRequested;
}

Problem Failed(TReason what, DWORD error) {
    return Problem::OfWindows(what, error);
}

SafeWriteResult WriteInPlace(const std::wstring& target, const BY_HANDLE_FILE_INFORMATION& expected,
                             std::string_view bytes, const FileCalls& calls) {
    HANDLE file = CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return {false, Failed(TReason::CannotOpenInPlace, GetLastError())};
    }
    // The descriptor owns the handle from here on; closing it closes both.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        return {false, Problem(TReason::CannotOpenInPlace)};
    }
    struct Closer {
        int fd;
        ~Closer() { ::_close(fd); }
    } closer{fd};

    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(file, &information) == 0 ||
        information.dwVolumeSerialNumber != expected.dwVolumeSerialNumber ||
        information.nFileIndexHigh != expected.nFileIndexHigh ||
        information.nFileIndexLow != expected.nFileIndexLow) {
        return {false, Problem(TReason::ChangedWhileSaving)};
    }
    const std::uint64_t size =
        (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    if (size > largestInPlace) {
        return {false, Problem(TReason::TooLargeInPlace)};
    }
    std::string old(static_cast<std::size_t>(size), '\0');
    std::size_t have = 0;
    while (have < old.size()) {
        DWORD n = 0;
        if (ReadFile(file, old.data() + have, static_cast<DWORD>(old.size() - have), &n, nullptr) ==
                0 ||
            n == 0) {
            return {false, Failed(TReason::OldContentsUnreadable,
                                  n == 0 ? ERROR_HANDLE_EOF : GetLastError())};
        }
        have += n;
    }

    Problem error;
    if (::_lseeki64(fd, 0, SEEK_SET) != 0 ||
        !platform::WriteAll(fd, bytes, calls.write, StopRequested)) {
        error = errno == EINTR && stopRequested ? Problem(TReason::Stopped)
                                                : Problem::OfErrno(TReason::WritingFailed, errno);
    } else if (::_chsize_s(fd, static_cast<long long>(bytes.size())) != 0) {
        error = Problem::OfErrno(TReason::WritingFailed, errno);
    } else if (FlushFileBuffers(file) == 0) {
        error = Failed(TReason::FlushingFailed, GetLastError());
    } else if (stopRequested) {
        error = Problem(TReason::Stopped);
    }
    if (error && !putBack(file, old)) {
        error.AddWindows(TReason::OldContentsNotPutBack, GetLastError());
    }
    return {error.Empty(), error};
}

} // namespace platform::windows_save
