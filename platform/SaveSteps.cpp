/*
 * Turns an errno into a Problem and flushes a file, through the caller's own fsync if there is
 * one.
 */
#include "platform/SaveSteps.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace platform::save {

Problem failed(TReason what, int error) {
    return Problem::OfErrno(what, error);
}

int syncFile(int fd, const FileCalls& calls) {
    return calls.fsync ? calls.fsync(fd) : ::fsync(fd);
}

} // namespace platform::save
