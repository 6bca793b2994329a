#pragma once

// The pieces of the Windows save that SafeFileWindows.cpp and
// SafeFileWindowsInPlace.cpp share. Windows only.

#include "platform/SafeFile.h"

#include <string>
#include <string_view>
#include <windows.h>

namespace platform::windows_save {

// For the length of one save: Ctrl-C, Ctrl-Break, the console window being
// closed, logoff and shutdown first let the save undo what it has begun (the
// temporary file removed, or the old contents put back) and only then go on
// to the handlers the program had, which end it or not as they would have.
// The system calls console handlers on a thread of their own: the handler
// asks the save to stop and waits for it to be over.
class StopGuard {
public:
    StopGuard();
    ~StopGuard();
    StopGuard(const StopGuard&) = delete;
    StopGuard& operator=(const StopGuard&) = delete;
};

// True once a stop was asked for during the current save.
bool StopRequested();

// `what`, for Windows' reason `error`.
Problem Failed(TReason what, DWORD error);

// Overwrites the existing file `target` where it stands, for when a
// replacement could not keep what it is; `expected` is what it was when the
// save looked at it. Its old contents are read first and put back when the
// write fails or is stopped.
SafeWriteResult WriteInPlace(const std::wstring& target, const BY_HANDLE_FILE_INFORMATION& expected,
                             std::string_view bytes, const FileCalls& calls);

} // namespace platform::windows_save
