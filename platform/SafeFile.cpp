#include "platform/SafeFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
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

// The temporary file until it has taken the target's place: closed and
// removed unless released.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {
        fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    }
    ~TemporaryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!released_) {
            ::unlink(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void release() { released_ = true; }

private:
    std::string path_;
    int fd_ = -1;
    bool released_ = false;
};

} // namespace

SafeWriteResult WriteFileSafely(const std::string& path, std::string_view bytes,
                                const FileCalls& calls) {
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

    const std::string folder = folderOf(*target);
    TemporaryFile temporary(folder + "/." + baseNameOf(*target).substr(0, 200) + ".XXXXXX");
    if (temporary.fd() < 0) {
        temporary.release(); // nothing was created
        return {false, failed("no temporary file can be made beside it", errno)};
    }
    if (exists) {
        // Best effort: only root may give a file away. Before the mode, as
        // a change of owner clears the set-id bits.
        if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored =
                ::fchown(temporary.fd(), existing.st_uid, existing.st_gid);
        }
    }
    const mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~currentUmask());
    if (::fchmod(temporary.fd(), mode) != 0) {
        return {false, failed("the temporary file's permissions cannot be set", errno)};
    }
    if (!writeAll(temporary.fd(), bytes, calls.write)) {
        return {false, failed("writing failed", errno)};
    }
    if ((calls.fsync ? calls.fsync(temporary.fd()) : ::fsync(temporary.fd())) != 0) {
        return {false, failed("flushing to the disk failed", errno)};
    }
    if (!temporary.close()) {
        return {false, failed("closing failed", errno)};
    }
    if ((calls.rename ? calls.rename(temporary.path().c_str(), target->c_str())
                      : ::rename(temporary.path().c_str(), target->c_str())) != 0) {
        return {false, failed("it cannot be replaced", errno)};
    }
    temporary.release();

    // Makes the rename itself durable. The new contents are in place already,
    // so a folder that cannot be flushed is no reason to report a failure.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return {};
}

} // namespace platform
