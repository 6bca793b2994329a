#pragma once

// The state folder's file operations that differ between the systems, under
// the StateFolder that both share. Each returns the reason it failed, naming
// the path, or an empty text.

#include <cstdint>
#include <string>

namespace sim::files {

// Replaces `path` by a file holding `text`, never leaving a partial one.
std::string ReplaceByNewFile(const std::string& path, const std::string& text);

// Appends `text` at the end of the file at `path`, creating it private to the
// user, never through a link; `size` is the file's size after it.
std::string AppendToFile(const std::string& path, const std::string& text, std::uintmax_t& size);

} // namespace sim::files
