#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

// Writes like ::write: the number of bytes written, or -1 with errno set.
using WriteFunction = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// The system calls a save depends on, so tests can make each one fail; an
// empty one is the real call (::write, ::fsync, ::rename). Windows takes only
// `write` (for ::_write); its flush and replace are not POSIX calls.
struct FileCalls {
    WriteFunction write{};
    std::function<int(int fd)> fsync{};
    std::function<int(const char* from, const char* to)> rename{};
};

struct SafeWriteResult {
    bool ok = true;
    std::string error; // why the file was left as it was; empty when ok
};

// Replaces the file at `path` by `bytes` so that it holds either all of its
// old contents or all of the new ones, never a mix or nothing: the bytes go
// to a temporary file in the same folder, are flushed to the disk, and only
// then take the target's place. On any failure the target is untouched and
// the temporary file removed; `error` says what failed, without the path.
//
// A new file gets 0666 less the umask; a replaced one keeps its permission
// bits, its owner and its group. Where a replacement cannot keep what the
// file is (it has other names through hard links, its owner or group cannot
// be given to a new file, or the folder takes no new file but the file may
// be written) the file is written in place instead: its old contents are
// read first, kept in memory, and put back if the write fails.
//
// A symbolic link stays in place and the file it leads to is replaced. A
// folder, a device or a file we may not write is refused. During the save
// SIGXFSZ is ignored, so that a file-size limit fails the write with its
// error, and SIGINT, SIGTERM or SIGHUP first remove the temporary file (or
// put the old contents back) and then end the program as they would have.
// `calls` stand in for the system's, so tests can make them fail.
SafeWriteResult WriteFileSafely(const std::string& path, std::string_view bytes,
                                const FileCalls& calls = {});

// The same with only ::write stood in for.
inline SafeWriteResult WriteFileSafely(const std::string& path, std::string_view bytes,
                                       const WriteFunction& write) {
    return WriteFileSafely(path, bytes, FileCalls{write});
}

} // namespace platform
