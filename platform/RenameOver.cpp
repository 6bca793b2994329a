// The POSIX side of RenameOver.h: rename(2) replaces a file in one step
// whoever has it open, so there is nothing to wait for.
#include "platform/RenameOver.h"

#include <cerrno>
#include <cstdio>

namespace platform {

Problem RenameOver(const std::string& from, const std::string& to, std::chrono::milliseconds) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        return Problem::OfErrno(TReason::CannotBeReplaced, errno);
    }
    return {};
}

} // namespace platform
