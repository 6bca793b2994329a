#include "sim/StateFolder.h"

#include "sim/FactoryMemory.h"

#include <cerrno>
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
// cannot be read.
std::optional<std::string> readWhole(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            error = failure(path);
        }
        return std::nullopt;
    }
    std::string text;
    char chunk[8192];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = failure(path);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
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
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return failure(fresh);
    }
    if (!writeAll(fd, text) || ::fsync(fd) != 0) {
        const std::string error = failure(fresh);
        ::close(fd);
        ::unlink(fresh.c_str());
        return error;
    }
    if (::close(fd) != 0 || ::rename(fresh.c_str(), path.c_str()) != 0) {
        const std::string error = failure(path);
        ::unlink(fresh.c_str());
        return error;
    }
    return {};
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
    const std::optional<std::string> text = readWhole(statePath(), loaded.error);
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
    const std::string path = path_ + "/trace";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        return failure(path);
    }
    const bool written = writeAll(fd, line + "\n");
    std::string error = written ? "" : failure(path);
    ::close(fd);
    return error;
}

StateFolder::Trace StateFolder::ReadTrace() const {
    Trace trace;
    const std::optional<std::string> text = readWhole(path_ + "/trace", trace.error);
    if (!text) {
        return trace;
    }
    std::size_t start = 0;
    for (std::size_t end = text->find('\n'); end != std::string::npos;
         start = end + 1, end = text->find('\n', start)) {
        trace.lines.push_back(text->substr(start, end - start));
    }
    return trace;
}

std::string StateFolder::ClearTrace() const {
    return replaceFile(path_ + "/trace", "");
}

StateLock::StateLock(const StateFolder& folder) {
    const std::string path = folder.path() + "/lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error_ = failure(path);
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
