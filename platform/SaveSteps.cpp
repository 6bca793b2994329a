#include "platform/SaveSteps.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace platform::save {

std::string failed(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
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

int syncFile(int fd, const FileCalls& calls) {
    return calls.fsync ? calls.fsync(fd) : ::fsync(fd);
}

} // namespace platform::save
