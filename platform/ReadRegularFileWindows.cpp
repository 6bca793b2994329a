// The Windows side of ReadRegularFile.h.
#include "platform/ReadRegularFile.h"

#include "platform/WindowsText.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

// The reason in the words the other readers use for the common cases.
Problem failed(TReason what, DWORD code) {
    // Two Windows codes share one errno in each common case, so a file held open by another
    // program without sharing reads as permission denied; other codes keep their Windows number.
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return Problem::OfErrno(what, ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return Problem::OfErrno(what, EACCES);
    default:
        return Problem::OfWindows(what, code);
    }
}

} // namespace

// The path is opened once and every check is made on that handle, so a rename in between cannot
// swap in another file after the checks.
FileRead ReadRegularFile(const std::string& path, std::size_t limit, FinalLink link) {
    FileRead read;
    // Without backup semantics a folder could not be opened at all and would never reach the
    // folder check below.
    const DWORD flags =
        FILE_FLAG_BACKUP_SEMANTICS | (link == FinalLink::Refuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        read.missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
        read.problem = failed(TReason::CannotBeOpened, code);
        return read;
    }
    struct Closer {
        HANDLE handle;
        ~Closer() { CloseHandle(handle); }
    } closer{file};

    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info)) {
        read.problem = Problem(TReason::IsNotRegularFile);
        return read;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        read.problem = Problem(TReason::IsFolder);
        return read;
    }
    // With Refuse the handle is the link's own, so its attributes show the reparse point; when
    // following, they are the target's.
    if (link == FinalLink::Refuse && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        read.problem = Problem(TReason::IsSymbolicLink);
        return read;
    }
    const std::uint64_t size =
        (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const Problem tooLarge = Problem::LargerThan(limit);
    if (size > limit) {
        read.problem = tooLarge;
        return read;
    }
    // The file may grow while it is read: never more than the limit and one byte.
    const std::size_t most = limit + 1;
    // The spare byte lets an unchanged file end without growing the buffer: for 100 bytes, the
    // first read fills 100 of 101 and the next gets 0.
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (have >= most) {
                read.problem = tooLarge;
                return read;
            }
            // With a limit of 1000, a 100-byte file that grew goes from 101 to 1001 bytes here,
            // not to 65637.
            bytes.resize(std::min(most, have + 64 * 1024));
        }
        DWORD n = 0;
        // At least 1, since a full buffer was handled above, so a read of 0 bytes means the end of
        // the file.
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - have, 1 << 20));
        if (!ReadFile(file, bytes.data() + have, ask, &n, nullptr)) {
            read.problem = failed(TReason::CannotBeRead, GetLastError());
            return read;
        }
        if (n == 0) {
            break;
        }
        have += n;
    }
    if (have > limit) {
        read.problem = tooLarge;
        return read;
    }
    bytes.resize(have);
    read.ok = true;
    read.bytes = std::move(bytes);
    return read;
}

} // namespace platform
