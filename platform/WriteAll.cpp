/*
 * Writes in a loop, dropping from the front of `bytes` what each call took, so the view starts at
 * the first byte not yet written.
 */
#include "platform/WriteAll.h"

#include <algorithm>
#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace platform {
namespace {

ssize_t systemWrite(int fd, const void* data, std::size_t size) {
#ifdef _WIN32
    return ::_write(fd, data, static_cast<unsigned>(size));
#else
    return ::write(fd, data, size);
#endif
}

} // namespace

bool WriteAll(int fd, std::string_view bytes, const WriteFunction& write,
              const std::function<bool()>& stop) {
    // Windows' _write takes an unsigned count, and a stop is heard between pieces.
    constexpr std::size_t piece = std::size_t{1} << 20;
    while (!bytes.empty()) {
        if (stop && stop()) {
            errno = EINTR;
            return false;
        }
        // 2.5 MiB goes out as 1, 1 and 0.5 MiB if no write falls short.
        const std::size_t size = std::min(bytes.size(), piece);
        const ssize_t written =
            write ? write(fd, bytes.data(), size) : systemWrite(fd, bytes.data(), size);
        // Going round again asks `stop` first, so an interruption can also end the writing.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write that takes nothing sets no errno, and trying again might never end.
            if (written == 0) {
                errno = EIO;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace platform
