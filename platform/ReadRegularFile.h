#pragma once

#include "platform/Problem.h"

#include <cstddef>
#include <string>

namespace platform {

struct [[nodiscard]] FileRead {
    bool ok = false;
    std::string bytes;
    Problem problem;      // why nothing was read, without the path; empty when ok
    bool missing = false; // nothing at all at the path (the problem says so too)
};

// Whether the last part of the path may be a symbolic link.
enum class FinalLink { Follow, Refuse };

// The whole of the regular file at `path`, when it holds at most `limit`
// bytes. Anything else is refused before a byte is read, so that a device,
// a pipe or a huge file cannot make the reader wait or grow without end:
// "is not a regular file", "is a folder", "is larger than 1 MiB",
// "cannot be opened: Permission denied". A symbolic link to a regular file
// is followed unless `link` refuses it.
FileRead ReadRegularFile(const std::string& path, std::size_t limit,
                         FinalLink link = FinalLink::Follow);

// A size as the messages above give it: "1 MiB", "64 KiB", "100 bytes"
// ("1 МиБ", "64 КиБ", "100 байт").
std::string SizeText(std::size_t bytes, TLanguage language = TLanguage::English);

} // namespace platform
