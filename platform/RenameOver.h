#pragma once

// Putting a finished file in another's place in one step. Windows (and Wine)
// refuse to replace a file while another program has it open, whatever
// sharing that program allowed; a moment later, once it has let go, they do.
// Every replacing path of ours waits that moment out, within a bound, rather
// than failing on a reader that was there by chance.

#include "platform/Problem.h"

#include <chrono>
#include <functional>
#include <string>

namespace platform {

// Long enough for a program that has the file open for a moment (another of
// ours reading it, a virus scanner, an indexer), short enough that one that
// keeps it open is reported soon.
inline constexpr std::chrono::milliseconds HeldOpenWait{5000};

// Renames the file `from` over `to` (UTF-8 names), replacing it: rename(2) on
// POSIX systems; on Windows MoveFileExW, through to the disk
// (MOVEFILE_WRITE_THROUGH), tried again for at most `wait` while another
// program has `to` open. Empty when done, else why not
// (TReason::CannotBeReplaced and the system's reason); `from` is left in
// place on failure.
[[nodiscard]] Problem RenameOver(const std::string& from, const std::string& to,
                                 std::chrono::milliseconds wait = HeldOpenWait);

#ifdef _WIN32
// The same by the system's own names: 0 when done, else Windows' error code.
// `stop`, when given, ends the wait early (a console's Ctrl-C during a save).
[[nodiscard]] unsigned long RenameOverWaiting(const std::wstring& from, const std::wstring& to,
                                              std::chrono::milliseconds wait = HeldOpenWait,
                                              const std::function<bool()>& stop = {});

// Whether the permissions of the file at `path` or of its folder keep it
// from being deleted or replaced (and not another program holding it open).
bool MayNotBeDeleted(const std::wstring& path);
#endif

} // namespace platform
