/*
 * Reads a whole regular file into memory under a size limit, and words byte counts for messages.
 * On POSIX systems the file is opened without waiting, examined through its descriptor and then
 * read to its end. What stops the read comes back as a Problem in the result, and ok is set once
 * the content is complete.
 */
#include "platform/ReadRegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

std::string SizeText(std::size_t bytes, TLanguage language) {
    constexpr std::size_t KiB = 1024;
    const bool english = language == TLanguage::English;
    // A larger unit is used for exact multiples only, so no size is rounded: 65536 gives "64 KiB",
    // 65537 gives "65537 bytes".
    if (bytes >= KiB * KiB && bytes % (KiB * KiB) == 0) {
        return std::to_string(bytes / (KiB * KiB)) + (english ? " MiB" : " МиБ");
    }
    if (bytes >= KiB && bytes % KiB == 0) {
        return std::to_string(bytes / KiB) + (english ? " KiB" : " КиБ");
    }
    if (english) {
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    }
    // Russian takes "байта" after 2 to 4, except after 12 to 14: "22 байта" but "12 байт".
    const std::size_t last = bytes % 10, lastTwo = bytes % 100;
    const bool few = last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14);
    return std::to_string(bytes) + (few ? " байта" : " байт");
}

#ifndef _WIN32

FileRead ReadRegularFile(const std::string& path, std::size_t limit, FinalLink link) {
    FileRead read;
    auto failed = [&read](TReason reason, int error) {
        read.problem = Problem::OfErrno(reason, error);
        return read;
    };
    // Without O_NONBLOCK the open of a pipe waits for a writer that may never
    // come; the mode is checked before anything is read.
    const int flags =
        O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (link == FinalLink::Refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        // O_NOFOLLOW makes open fail with ELOOP when the path ends in a link.
        if (errno == ELOOP && link == FinalLink::Refuse) {
            read.problem = Problem(TReason::IsSymbolicLink);
            return read;
        }
        // Set before failed is called, because that returns a copy of read.
        read.missing = errno == ENOENT;
        return failed(TReason::CannotBeOpened, errno);
    }
    // Closes the descriptor on each return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return failed(TReason::CannotBeExamined, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        read.problem = Problem(TReason::IsFolder);
        return read;
    }
    if (!S_ISREG(info.st_mode)) {
        read.problem = Problem(TReason::IsNotRegularFile);
        return read;
    }
    const Problem tooLarge = Problem::LargerThan(limit);
    if (static_cast<std::uintmax_t>(info.st_size) > limit) {
        read.problem = tooLarge;
        return read;
    }
    // The file may grow while it is read: never more than the limit and one byte.
    const std::size_t most = limit < SIZE_MAX ? limit + 1 : limit;
    // The spare byte lets a file of unchanged size reach its end without growing the buffer: 10
    // bytes get a buffer of 11, and the next read returns 0.
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t size = 0;
    for (;;) {
        // A full buffer does not prove the end of the file. With a limit of 100, a file that fills
        // 101 bytes is refused; below that the buffer grows by at least one byte, so read is not
        // asked for zero bytes, whose result would look like the end.
        if (size == bytes.size()) {
            if (size >= most) {
                read.problem = tooLarge;
                return read;
            }
            bytes.resize(std::min(most, size + 64 * 1024));
        }
        const ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return failed(TReason::CannotBeRead, errno);
        }
        if (n == 0) {
            break;
        }
        size += static_cast<std::size_t>(n);
    }
    if (size > limit) {
        read.problem = tooLarge;
        return read;
    }
    // Cuts off the unused zero bytes after the content.
    bytes.resize(size);
    read.ok = true;
    read.bytes = std::move(bytes);
    return read;
}

#endif // the Windows form is in its own file

} // namespace platform
