#include "platform/RuntimeFolder.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

std::string PrivateRuntimeFolder([[maybe_unused]] const std::string& candidate) {
#ifndef _WIN32
    struct stat info {};
    if (!candidate.empty() && candidate.front() == '/' && ::lstat(candidate.c_str(), &info) == 0 &&
        S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 0077) == 0) {
        return candidate;
    }
#endif
    return {};
}

} // namespace platform
