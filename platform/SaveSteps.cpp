#include "platform/SaveSteps.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace platform::save {

std::string failed(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

int syncFile(int fd, const FileCalls& calls) {
    return calls.fsync ? calls.fsync(fd) : ::fsync(fd);
}

} // namespace platform::save
