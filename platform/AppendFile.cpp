#include "platform/AppendFile.h"
#include "platform/RenameOver.h"

#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef _WIN32

Problem AppendFile::Open(const std::filesystem::path& path) {
    Close();
    // FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end,
    // whoever else writes (reading is for LockFileEx, which wants it). The
    // reparse point itself is opened, and then refused, so a link is never
    // followed.
    HANDLE handle =
        ::CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_DATA | FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return Problem::OfWindows(TReason::CannotBeOpened, ::GetLastError());
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle, &information)) {
        const DWORD code = ::GetLastError();
        ::CloseHandle(handle);
        return Problem::OfWindows(TReason::CannotBeExamined, code);
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        ::CloseHandle(handle);
        return Problem(TReason::IsSymbolicLink);
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        ::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        return Problem(TReason::IsNotRegularFile);
    }
    handle_ = handle;
    return {};
}

bool AppendFile::IsOpen() const {
    return handle_ != nullptr;
}

Problem AppendFile::Append(std::string_view bytes) {
    DWORD written = 0;
    if (!::WriteFile(static_cast<HANDLE>(handle_), bytes.data(), static_cast<DWORD>(bytes.size()),
                     &written, nullptr)) {
        return Problem::OfWindows(TReason::WritingFailed, ::GetLastError());
    }
    if (written != bytes.size()) {
        return Problem(TReason::WritingFailed);
    }
    return {};
}

std::uint64_t AppendFile::Size() const {
    LARGE_INTEGER size{};
    if (handle_ == nullptr || !::GetFileSizeEx(static_cast<HANDLE>(handle_), &size)) {
        return 0;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

Problem AppendFile::Lock() {
    OVERLAPPED whole{};
    if (!::LockFileEx(static_cast<HANDLE>(handle_), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD,
                      &whole)) {
        return Problem::OfWindows(TReason::CannotBeWritten, ::GetLastError());
    }
    return {};
}

void AppendFile::Close() {
    if (handle_ != nullptr) {
        ::CloseHandle(static_cast<HANDLE>(handle_));
        handle_ = nullptr;
    }
}

Problem RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    // A reader of the older file (another program listing the journal) is
    // waited out as every replacement of ours waits.
    if (const unsigned long error = RenameOverWaiting(from.native(), to.native()); error != 0) {
        return Problem::OfWindows(TReason::CannotBeReplaced, error);
    }
    return {};
}

#else

Problem AppendFile::Open(const std::filesystem::path& path) {
    Close();
    // O_NOFOLLOW refuses a link in the name's place; O_NONBLOCK keeps a
    // planted pipe from holding the open up until it is refused below.
    const int fd = ::open(
        path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        return error == ELOOP ? Problem(TReason::IsSymbolicLink)
                              : Problem::OfErrno(TReason::CannotBeOpened, error);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return Problem::OfErrno(TReason::CannotBeExamined, error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return Problem(TReason::IsNotRegularFile);
    }
    // A file made by hand or by another umask is made the owner's alone.
    if ((status.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0) {
        const int error = errno;
        ::close(fd);
        return Problem::OfErrno(TReason::CannotBeWritten, error);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    fd_ = fd;
    return {};
}

bool AppendFile::IsOpen() const {
    return fd_ >= 0;
}

Problem AppendFile::Append(std::string_view bytes) {
    // One write: with O_APPEND the system puts it whole at the end. A short
    // one (a full disk) is not completed by a second write, which another
    // program's piece could precede.
    ssize_t written = -1;
    do {
        written = ::write(fd_, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    if (written < 0) {
        return Problem::OfErrno(TReason::WritingFailed, errno);
    }
    if (static_cast<std::size_t>(written) != bytes.size()) {
        return Problem::OfErrno(TReason::WritingFailed, ENOSPC);
    }
    return {};
}

std::uint64_t AppendFile::Size() const {
    struct stat status {};
    if (fd_ < 0 || ::fstat(fd_, &status) != 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(status.st_size);
}

Problem AppendFile::Lock() {
    int locked = -1;
    do {
        locked = ::flock(fd_, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        return Problem::OfErrno(TReason::CannotBeWritten, errno);
    }
    return {};
}

void AppendFile::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

Problem RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        return Problem::OfErrno(TReason::CannotBeReplaced, errno);
    }
    return {};
}

#endif

} // namespace platform
