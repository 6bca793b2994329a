/*
 * Overwrites a file in place while keeping a way back. It opens the file, checks that it is the
 * expected one, reads the old contents into memory and tells the signal handler about them; only
 * then does it write, cut to length and flush. A failure in those last steps puts the old contents
 * back. The handler acts only while a SignalGuard is alive.
 */
#include "platform/WriteInPlace.h"

#include "platform/SaveSignals.h"
#include "platform/SaveSteps.h"
#include "platform/WriteAll.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform::save {
namespace {

// No file larger than this is written in place, as its old contents are
// kept in memory until the new ones are safely on the disk.
constexpr std::size_t largestInPlace = 64 * 1024 * 1024;

} // namespace

SafeWriteResult writeInPlace(const std::string& target, const struct stat& expected,
                             std::string_view bytes, const FileCalls& calls) {
    // Not truncated on opening, as the old contents are still to be read; a symbolic link in the
    // file's place is refused.
    const int fd = ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return {false, failed(TReason::CannotOpenInPlace, errno)};
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asked of the open descriptor, not the path, so the file compared is the very one written to.
    if (::fstat(fd, &info) != 0 || info.st_dev != expected.st_dev ||
        info.st_ino != expected.st_ino || !S_ISREG(info.st_mode)) {
        return {false, Problem(TReason::ChangedWhileSaving)};
    }
    if (static_cast<std::uintmax_t>(info.st_size) > largestInPlace) {
        return {false, Problem(TReason::TooLargeInPlace)};
    }
    std::string old(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t read = 0;
    while (read < old.size()) {
        const ssize_t n =
            ::pread(fd, old.data() + read, old.size() - read, static_cast<off_t>(read));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the file has become shorter since fstat; errno says nothing then, so EIO
        // stands in.
        if (n <= 0) {
            return {false, failed(TReason::OldContentsUnreadable, n < 0 ? errno : EIO)};
        }
        read += static_cast<std::size_t>(n);
    }

    {
        // The handler must not see putBackOld with the fields half filled. From here `old` must
        // not change, as the record points into it.
        const SignalsHeld held;
        inProgress.fd = fd;
        inProgress.old = old.data();
        inProgress.oldSize = old.size();
        inProgress.what = putBackOld;
    }
    Problem error;
    // The cut follows the write: 4 new bytes over 10 old ones would otherwise keep the last 6.
    if (::lseek(fd, 0, SEEK_SET) != 0 || !platform::WriteAll(fd, bytes, calls.write)) {
        error = failed(TReason::WritingFailed, errno);
    } else if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
        error = failed(TReason::WritingFailed, errno);
    } else if (syncFile(fd, calls) != 0) {
        error = failed(TReason::FlushingFailed, errno);
    }
    if (error && !putBack(fd, old.data(), old.size())) {
        error.AddErrno(TReason::OldContentsNotPutBack, errno);
    }
    // Must come before `old` is freed and the descriptor closed on return, as the handler would
    // use both.
    inProgress.what = nothingToUndo;
    return {error.Empty(), error};
}

} // namespace platform::save
