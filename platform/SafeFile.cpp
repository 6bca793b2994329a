// The POSIX side of SafeFile.h: the replacement through a temporary file.
// The in-place fallback is in WriteInPlace.cpp, the signal clean-up in
// SaveSignals.cpp.
#include "platform/SafeFile.h"

#include "platform/SaveSignals.h"
#include "platform/SaveSteps.h"
#include "platform/SaveTemporaryFile.h"
#include "platform/WriteAll.h"
#include "platform/WriteInPlace.h"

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

using namespace save;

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

// Whether the kernel's protected_symlinks rule lets `link` (lstat'ed as
// `info`) be followed: in a sticky folder that all may write (as /tmp), a
// link is followed only when it belongs to the folder's owner or to the one
// following it. Otherwise anyone could plant a link there that a save by
// another user (root above all) would write through. Kept whether or not
// the machine's own rule is on, as the save follows its links itself.
bool mayFollow(const std::string& link, const struct stat& info) {
    struct stat folder {};
    if (::stat(folderOf(link).c_str(), &folder) != 0) {
        return false;
    }
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || info.st_uid == folder.st_uid || info.st_uid == ::geteuid();
}

// The file that `path` finally names once every symbolic link on the way is
// followed; it need not exist. Renaming onto a link would replace the link
// itself and leave the file the user meant as it was.
std::optional<std::string> followLinks(std::string path, Problem& error) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;
        }
        if (!mayFollow(path, info)) {
            error = failed(TReason::LinkNotFollowed, EACCES);
            return std::nullopt;
        }
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof target) {
            error = failed(TReason::LinkCannotBeRead, length < 0 ? errno : ENAMETOOLONG);
            return std::nullopt;
        }
        const std::string next(target, static_cast<std::size_t>(length));
        path = next.front() == '/' ? next : folderOf(path) + "/" + next;
    }
    error = failed(TReason::LinksCannotBeFollowed, ELOOP);
    return std::nullopt;
}

mode_t currentUmask() {
    // The only way to read it is to set it; the program has one thread.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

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

// Writes a temporary file beside `target` and renames it over the target.
// Nothing when that cannot keep what the existing file is (its owner and
// group, or a folder we may not add a file to): the caller writes in place.
// An unnamed temporary file that cannot be given its name is made again as
// a named one.
std::optional<SafeWriteResult> replaceByRename(const std::string& target,
                                               const struct stat* existing, std::string_view bytes,
                                               const FileCalls& calls, bool unnamedFirst = true) {
    const std::string folder = folderOf(target);
    TemporaryFile temporary(folder, baseNameOf(target), unnamedFirst);
    if (temporary.fd() < 0) {
        if (existing != nullptr) {
            return std::nullopt; // a file we may write in a folder we may not add to
        }
        return SafeWriteResult{false, failed(TReason::NoTemporaryFile, errno)};
    }
    // Before the mode, as a change of owner clears the set-id bits.
    if (existing != nullptr && !takeOwnerAndGroup(temporary.fd(), *existing)) {
        return std::nullopt;
    }
    const mode_t mode =
        existing != nullptr ? (existing->st_mode & 07777) : (0666 & ~currentUmask());
    if (::fchmod(temporary.fd(), mode) != 0) {
        return SafeWriteResult{false, failed(TReason::TemporaryPermissions, errno)};
    }
    if (!WriteAll(temporary.fd(), bytes, calls.write)) {
        return SafeWriteResult{false, failed(TReason::WritingFailed, errno)};
    }
    if (syncFile(temporary.fd(), calls) != 0) {
        return SafeWriteResult{false, failed(TReason::FlushingFailed, errno)};
    }
    if (!temporary.giveName()) {
        // Still unnamed: closing it discards it, whatever close reports.
        (void)temporary.close();
        return replaceByRename(target, existing, bytes, calls, false);
    }
    if (!temporary.close()) {
        return SafeWriteResult{false, failed(TReason::ClosingFailed, errno)};
    }
    if (!temporary.renameTo(target, calls)) {
        // A folder whose sticky bit keeps others' files from being replaced.
        if (existing != nullptr && (errno == EPERM || errno == EACCES)) {
            return std::nullopt;
        }
        return SafeWriteResult{false, failed(TReason::CannotBeReplaced, errno)};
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
    Problem error;
    const std::optional<std::string> target = followLinks(path, error);
    if (!target) {
        return {false, error};
    }

    struct stat existing {};
    const bool exists = ::stat(target->c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) {
        return {false, failed(TReason::CannotBeReached, errno)};
    }
    if (exists && S_ISDIR(existing.st_mode)) {
        return {false, Problem(TReason::ItIsAFolder)};
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        return {false, Problem(TReason::ItIsNotARegularFile)};
    }
    // Renaming would get round a read-only file; writing in place would not.
    if (exists && ::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) {
        return {false, failed(TReason::CannotBeWritten, errno)};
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
