#pragma once

#include "platform/SafeFile.h"

#include <string>
#include <string_view>
#include <sys/stat.h>

namespace platform::save {

// Overwrites the file where it stands, for when a replacement could not keep
// what the file is: its other names, its owner and group, or a folder we may
// not add a file to. The old contents are read first (a file above 64 MiB
// is refused) and put back if the write fails or a signal ends the program.
// `expected` is what the file was found to be; a file that is no longer that
// one is left alone.
SafeWriteResult writeInPlace(const std::string& target, const struct stat& expected,
                             std::string_view bytes, const FileCalls& calls);

} // namespace platform::save
