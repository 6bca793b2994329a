#pragma once

#include "platform/SafeFile.h"

#include <functional>
#include <string_view>

namespace platform {

// Writes all of `bytes` to `fd` through `write` (the system's own call when
// empty), in pieces of at most 1 MiB, again after an interruption or a short
// write. False with errno set when a write fails or takes nothing (EIO), and
// with EINTR when `stop`, asked before each piece, says to stop.
[[nodiscard]] bool WriteAll(int fd, std::string_view bytes, const WriteFunction& write,
                            const std::function<bool()>& stop = {});

} // namespace platform
