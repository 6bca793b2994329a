#pragma once

#include <string>

namespace platform {

// `candidate` (the user's XDG_RUNTIME_DIR) when it is an absolute path to a
// folder, not a link, of the user's own that nobody else may enter: what is
// made in it cannot be planted or read by another user. Empty otherwise,
// and always on Windows.
std::string PrivateRuntimeFolder(const std::string& candidate);

} // namespace platform
