#include "platform/SafeFile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <optional>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string failed(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file that `path` finally names once every symbolic link on the way is
// followed; it need not exist. Renaming onto a link would replace the link
// itself and leave the file the user meant as it was.
std::optional<std::string> followLinks(std::string path, std::string& error) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;
        }
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof target) {
            error = failed("its link cannot be read", length < 0 ? errno : ENAMETOOLONG);
            return std::nullopt;
        }
        const std::string next(target, static_cast<std::size_t>(length));
        path = next.front() == '/' ? next : folderOf(path) + "/" + next;
    }
    error = failed("its links cannot be followed", ELOOP);
    return std::nullopt;
}

mode_t currentUmask() {
    // The only way to read it is to set it; the program has one thread.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

int syncFile(int fd, const FileCalls& calls) {
    return calls.fsync ? calls.fsync(fd) : ::fsync(fd);
}

bool writeAll(int fd, std::string_view bytes, const WriteFunction& write) {
    while (!bytes.empty()) {
        const ssize_t written =
            write ? write(fd, bytes.data(), bytes.size()) : ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = EIO;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// What a signal that ends the program must undo first: a temporary file to
// remove, or a file being written in place to put back. Kept where the
// handler can reach it without allocating or locking.
struct SaveInProgress {
    volatile std::sig_atomic_t what = 0; // one of the values below
    char temporaryPath[PATH_MAX + 1] = {};
    int fd = -1;
    const char* old = nullptr;
    std::size_t oldSize = 0;
};
constexpr std::sig_atomic_t nothingToUndo = 0, removeTemporary = 1, putBackOld = 2;
SaveInProgress inProgress;

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previousActions[std::size(endingSignals)];
bool handled[std::size(endingSignals)] = {};

// Writes `size` bytes of `data` at `offset` with nothing but system calls
// that a signal handler may make.
bool putAt(int fd, const char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

// Puts the old contents back into a file written in place.
bool putBack(int fd, const char* old, std::size_t size) {
    return putAt(fd, old, size, 0) && ::ftruncate(fd, static_cast<off_t>(size)) == 0 &&
           ::fsync(fd) == 0;
}

extern "C" void undoAndEnd(int signal) {
    const int savedErrno = errno;
    if (inProgress.what == removeTemporary) {
        ::unlink(inProgress.temporaryPath);
    } else if (inProgress.what == putBackOld) {
        putBack(inProgress.fd, inProgress.old, inProgress.oldSize);
    }
    inProgress.what = nothingToUndo;
    for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
        if (endingSignals[i] == signal) {
            ::sigaction(signal, &previousActions[i], nullptr);
        }
    }
    errno = savedErrno;
    ::raise(signal); // delivered, with the action the program had, once this returns
}

// For the length of one save: SIGXFSZ ignored, so that a write past the
// file-size limit fails with its error instead of ending the program, and
// SIGINT, SIGTERM and SIGHUP first undo what the save has begun. A signal
// the program ignores stays ignored.
class SignalGuard {
public:
    SignalGuard() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, &previousFileSize_);

        struct sigaction undo {};
        undo.sa_handler = undoAndEnd;
        ::sigfillset(&undo.sa_mask);
        for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
            ::sigaction(endingSignals[i], nullptr, &previousActions[i]);
            handled[i] = previousActions[i].sa_handler != SIG_IGN;
            if (handled[i]) {
                ::sigaction(endingSignals[i], &undo, nullptr);
            }
        }
    }
    ~SignalGuard() {
        inProgress.what = nothingToUndo;
        for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
            if (handled[i]) {
                ::sigaction(endingSignals[i], &previousActions[i], nullptr);
            }
        }
        ::sigaction(SIGXFSZ, &previousFileSize_, nullptr);
    }
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;

private:
    struct sigaction previousFileSize_ {};
};

// Holds the ending signals back while alive, so that a file is never made
// without the handler knowing it.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        ::sigemptyset(&set);
        for (const int signal : endingSignals) {
            ::sigaddset(&set, signal);
        }
        ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// The temporary file until it has taken the target's place: closed and
// removed unless renamed, also when a signal ends the program.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {
        if (path_.size() >= sizeof inProgress.temporaryPath) {
            errno = ENAMETOOLONG;
            return;
        }
        const SignalsHeld held;
        fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
        if (fd_ >= 0) {
            std::memcpy(inProgress.temporaryPath, path_.c_str(), path_.size() + 1);
            inProgress.what = removeTemporary;
            owned_ = true;
        }
    }
    ~TemporaryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (owned_) {
            ::unlink(path_.c_str());
            inProgress.what = nothingToUndo;
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_; }
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    // Renames it over `target`; from then on it is not ours to remove.
    bool renameTo(const std::string& target, const FileCalls& calls) {
        const int renamed = calls.rename ? calls.rename(path_.c_str(), target.c_str())
                                         : ::rename(path_.c_str(), target.c_str());
        if (renamed != 0) {
            return false;
        }
        inProgress.what = nothingToUndo;
        owned_ = false;
        return true;
    }

private:
    std::string path_;
    int fd_ = -1;
    bool owned_ = false;
};

// Gives the temporary file the target's owner and group, or says it cannot:
// root may give a file away, anyone may give it a group they belong to.
bool takeOwnerAndGroup(int fd, const struct stat& target) {
    struct stat made {};
    if (::fstat(fd, &made) != 0) {
        return false;
    }
    if (made.st_uid == target.st_uid && made.st_gid == target.st_gid) {
        return true;
    }
    const uid_t owner = made.st_uid == target.st_uid ? static_cast<uid_t>(-1) : target.st_uid;
    return ::fchown(fd, owner, target.st_gid) == 0;
}

// No file larger than this is written in place, as its old contents are
// kept in memory until the new ones are safely on the disk.
constexpr std::size_t largestInPlace = 64 * 1024 * 1024;

// Overwrites the file where it stands, for when a replacement could not keep
// what the file is: its other names, its owner and group, or a folder we may
// not add a file to. The old contents are read first and put back if the
// write fails or a signal ends the program.
SafeWriteResult writeInPlace(const std::string& target, const struct stat& expected,
                             std::string_view bytes, const FileCalls& calls) {
    const int fd = ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return {false, failed("it cannot be opened to be written in place", errno)};
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_dev != expected.st_dev ||
        info.st_ino != expected.st_ino || !S_ISREG(info.st_mode)) {
        return {false, "it changed while it was being saved"};
    }
    if (static_cast<std::uintmax_t>(info.st_size) > largestInPlace) {
        return {false, "it is too large to be written in place"};
    }
    std::string old(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t read = 0;
    while (read < old.size()) {
        const ssize_t n =
            ::pread(fd, old.data() + read, old.size() - read, static_cast<off_t>(read));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return {false,
                    failed("its old contents cannot be read to be kept", n < 0 ? errno : EIO)};
        }
        read += static_cast<std::size_t>(n);
    }

    {
        const SignalsHeld held;
        inProgress.fd = fd;
        inProgress.old = old.data();
        inProgress.oldSize = old.size();
        inProgress.what = putBackOld;
    }
    std::string error;
    if (::lseek(fd, 0, SEEK_SET) != 0 || !writeAll(fd, bytes, calls.write)) {
        error = failed("writing failed", errno);
    } else if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
        error = failed("writing failed", errno);
    } else if (syncFile(fd, calls) != 0) {
        error = failed("flushing to the disk failed", errno);
    }
    if (!error.empty() && !putBack(fd, old.data(), old.size())) {
        error += "; its old contents could not be put back: " + std::string(std::strerror(errno));
    }
    inProgress.what = nothingToUndo;
    return {error.empty(), error};
}

// Writes a temporary file beside `target` and renames it over the target.
// Nothing when that cannot keep what the existing file is (its owner and
// group, or a folder we may not add a file to): the caller writes in place.
std::optional<SafeWriteResult> replaceByRename(const std::string& target,
                                               const struct stat* existing, std::string_view bytes,
                                               const FileCalls& calls) {
    const std::string folder = folderOf(target);
    TemporaryFile temporary(folder + "/." + baseNameOf(target).substr(0, 200) + ".XXXXXX");
    if (temporary.fd() < 0) {
        if (existing != nullptr) {
            return std::nullopt; // a file we may write in a folder we may not add to
        }
        return SafeWriteResult{false, failed("no temporary file can be made beside it", errno)};
    }
    // Before the mode, as a change of owner clears the set-id bits.
    if (existing != nullptr && !takeOwnerAndGroup(temporary.fd(), *existing)) {
        return std::nullopt;
    }
    const mode_t mode =
        existing != nullptr ? (existing->st_mode & 07777) : (0666 & ~currentUmask());
    if (::fchmod(temporary.fd(), mode) != 0) {
        return SafeWriteResult{false,
                               failed("the temporary file's permissions cannot be set", errno)};
    }
    if (!writeAll(temporary.fd(), bytes, calls.write)) {
        return SafeWriteResult{false, failed("writing failed", errno)};
    }
    if (syncFile(temporary.fd(), calls) != 0) {
        return SafeWriteResult{false, failed("flushing to the disk failed", errno)};
    }
    if (!temporary.close()) {
        return SafeWriteResult{false, failed("closing failed", errno)};
    }
    if (!temporary.renameTo(target, calls)) {
        // A folder whose sticky bit keeps others' files from being replaced.
        if (existing != nullptr && (errno == EPERM || errno == EACCES)) {
            return std::nullopt;
        }
        return SafeWriteResult{false, failed("it cannot be replaced", errno)};
    }

    // Makes the rename itself durable. The new contents are in place already,
    // so a folder that cannot be flushed is no reason to report a failure.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return SafeWriteResult{};
}

} // namespace

SafeWriteResult WriteFileSafely(const std::string& path, std::string_view bytes,
                                const FileCalls& calls) {
    const SignalGuard guard;
    std::string error;
    const std::optional<std::string> target = followLinks(path, error);
    if (!target) {
        return {false, error};
    }

    struct stat existing {};
    const bool exists = ::stat(target->c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) {
        return {false, failed("it cannot be reached", errno)};
    }
    if (exists && S_ISDIR(existing.st_mode)) {
        return {false, "it is a folder"};
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        return {false, "it is not a regular file"};
    }
    // Renaming would get round a read-only file; writing in place would not.
    if (exists && ::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) {
        return {false, failed("it cannot be written", errno)};
    }
    // A replacement would be a file of its own, apart from the other names.
    if (exists && existing.st_nlink > 1) {
        return writeInPlace(*target, existing, bytes, calls);
    }

    if (std::optional<SafeWriteResult> replaced =
            replaceByRename(*target, exists ? &existing : nullptr, bytes, calls)) {
        return *replaced;
    }
    return writeInPlace(*target, existing, bytes, calls);
}

} // namespace platform
