// The Windows side of RenameOver.h.
#include "platform/RenameOver.h"

#include "platform/WindowsText.h"

#include <windows.h>

namespace platform {
namespace {

// Whether a replacement failed with `error` only because someone has `to`
// open: a sharing violation, or the "access denied" Windows and Wine give
// for a file open with leave to delete it, which its permissions do not
// explain.
bool heldOpen(DWORD error, const std::wstring& to) {
    return error == ERROR_SHARING_VIOLATION ||
           (error == ERROR_ACCESS_DENIED && !MayNotBeDeleted(to));
}

} // namespace

bool MayNotBeDeleted(const std::wstring& path) {
    HANDLE file =
        CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return false;
    }
    return GetLastError() == ERROR_ACCESS_DENIED;
}

unsigned long RenameOverWaiting(const std::wstring& from, const std::wstring& to,
                                std::chrono::milliseconds wait, const std::function<bool()>& stop) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (MoveFileExW(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
            return 0;
        }
        const DWORD error = GetLastError();
        if (!heldOpen(error, to) || std::chrono::steady_clock::now() >= deadline ||
            (stop && stop())) {
            return error;
        }
        // Short pauses: a reader that opens the file again and again leaves
        // it free only for moments.
        Sleep(1);
    }
}

Problem RenameOver(const std::string& from, const std::string& to, std::chrono::milliseconds wait) {
    if (const DWORD error = RenameOverWaiting(WideFromUtf8(from), WideFromUtf8(to), wait);
        error != 0) {
        return Problem::OfWindows(TReason::CannotBeReplaced, error);
    }
    return {};
}

} // namespace platform
