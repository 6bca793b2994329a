#pragma once

#include "platform/SafeFile.h"

#include <string>
#include <string_view>

// The steps that both ways of saving (SafeFile.h) share.
namespace platform::save {

// `what`, for the system's reason `error` (an errno).
Problem failed(TReason what, int error);

// Flushes the file to the disk through the stand-in, or ::fsync.
int syncFile(int fd, const FileCalls& calls);

} // namespace platform::save
