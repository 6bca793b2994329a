#include "sim/StateFolder.h"

#include "platform/ReadRegularFile.h"
#include "sim/FactoryMemory.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sim {
namespace {

std::string failure(const std::string& path) {
    return path + ": " + std::strerror(errno);
}

std::string nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The whole file; nothing when it does not exist, `error` set when it
// cannot be read. Only a regular file of at most `limit` bytes is read, and
// never through a link planted in the folder.
std::optional<std::string> readWhole(const std::string& path, std::size_t limit,
                                     std::string& error) {
    platform::FileRead read = platform::ReadRegularFile(path, limit, platform::FinalLink::Refuse);
    if (!read.ok) {
        if (!read.missing) {
            error = path + ": " + read.error;
        }
        return std::nullopt;
    }
    return std::move(read.bytes);
}

// Opens `path` for writing, creating it private to the user; never through a
// link, and never anything but a regular file (a pipe would block the write).
int openForWriting(const std::string& path, int flags, std::string& error) {
    const int fd =
        ::open(path.c_str(),
               O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | flags, 0600);
    if (fd < 0) {
        error = errno == ELOOP ? path + ": is a symbolic link" : failure(path);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = path + ": is not a regular file";
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Replaces `path` by a file holding `text`, never leaving a partial one.
std::string replaceFile(const std::string& path, const std::string& text) {
    const std::string fresh = path + ".new";
    // Left by a crash, or planted: either way not ours to write through.
    if (::unlink(fresh.c_str()) != 0 && errno != ENOENT) {
        return failure(fresh);
    }
    std::string error;
    const int fd = openForWriting(fresh, O_EXCL, error);
    if (fd < 0) {
        return error;
    }
    if (!writeAll(fd, text) || ::fsync(fd) != 0) {
        error = failure(fresh);
        ::close(fd);
        ::unlink(fresh.c_str());
        return error;
    }
    if (::close(fd) != 0 || ::rename(fresh.c_str(), path.c_str()) != 0) {
        error = failure(path);
        ::unlink(fresh.c_str());
        return error;
    }
    return {};
}

// The last `count` whole lines of `text`; a line cut off by a crash is dropped.
std::vector<std::string> lastLines(const std::string& text, std::size_t count) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
    }
    if (lines.size() > count) {
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
    }
    return lines;
}

} // namespace

std::string StateFolderPath() {
    if (std::string home = nonEmptyEnv("VELQUIN_SIM_HOME"); !home.empty()) {
        return home;
    }
    if (const std::string state = nonEmptyEnv("XDG_STATE_HOME"); state.starts_with('/')) {
        return state + "/velquin-sim";
    }
    std::string home = nonEmptyEnv("HOME");
    if (home.empty()) {
        if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir) {
            home = user->pw_dir;
        }
    }
    return home.empty() ? "" : home + "/.local/state/velquin-sim";
}

std::string StateFolder::Prepare() const {
    if (path_.empty()) {
        return "no state folder: set VELQUIN_SIM_HOME";
    }
    // Parents too, as ~/.local/state may not exist yet.
    for (std::size_t slash = path_.find('/', 1);; slash = path_.find('/', slash + 1)) {
        const std::string prefix = path_.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            return failure(prefix);
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0) {
        return failure(path_);
    }
    if (!S_ISDIR(info.st_mode)) {
        return path_ + ": not a folder";
    }
    return {};
}

LoadedState StateFolder::Load() const {
    LoadedState loaded;
    const std::optional<std::string> text = readWhole(statePath(), StateSizeLimit, loaded.error);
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
    const std::string path = tracePath();
    std::string error;
    const int fd = openForWriting(path, O_APPEND, error);
    if (fd < 0) {
        return error;
    }
    const bool written = writeAll(fd, line + "\n");
    error = written ? "" : failure(path);
    struct stat info {};
    const bool full = written && ::fstat(fd, &info) == 0 &&
                      static_cast<std::uintmax_t>(info.st_size) > TraceTrimSize;
    ::close(fd);
    if (full) {
        // Cut back to the calls ReadTrace shows, so the file stays small.
        const std::optional<std::string> text = readWhole(path, TraceSizeLimit, error);
        std::string kept;
        for (const std::string& call : lastLines(text.value_or(""), TraceCalls)) {
            kept += call + "\n";
        }
        error = replaceFile(path, kept);
    }
    return error;
}

StateFolder::Trace StateFolder::ReadTrace() const {
    Trace trace;
    const std::optional<std::string> text = readWhole(tracePath(), TraceSizeLimit, trace.error);
    if (text) {
        trace.lines = lastLines(*text, TraceCalls);
    }
    return trace;
}

std::string StateFolder::ClearTrace() const {
    return replaceFile(tracePath(), "");
}

StateLock::StateLock(const StateFolder& folder) {
    const std::string path = folder.path() + "/lock";
    const int fd = ::open(path.c_str(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) {
        error_ = errno == ELOOP ? path + ": is a symbolic link" : failure(path);
        return;
    }
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            error_ = failure(path);
            ::close(fd);
            return;
        }
    }
    fd_ = fd;
}

StateLock::~StateLock() {
    if (fd_ >= 0) {
        ::close(fd_); // releases the lock
    }
}

} // namespace sim
