// The Windows side of DynamicLibrary.h: LoadLibraryExW with a search that
// never includes the current folder or PATH.
#include "platform/DynamicLibrary.h"

#include "platform/WindowsText.h"

#include <windows.h>

namespace platform {
namespace {

// Once for the process, before the first load: whatever our libraries load
// in turn is looked for beside the program and in System32 only.
void restrictDefaultSearch() {
    static const bool done = SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR |
                                                      LOAD_LIBRARY_SEARCH_SYSTEM32) != 0;
    (void)done;
}

std::wstring fullPath(const std::wstring& path) {
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) {
        return path;
    }
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    full.resize(written < length ? written : 0);
    return full.empty() ? path : full;
}

std::string modulePath(HMODULE module) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return Utf8FromWide(path);
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

std::unique_ptr<DynamicLibrary> DynamicLibrary::Open(const std::string& path, std::string& error) {
    restrictDefaultSearch();
    const bool bareName = path.find_first_of("/\\:") == std::string::npos;
    // A bare name is looked for beside the program and in System32 only; a
    // path is taken as given, and the libraries it needs are looked for in
    // its folder and in System32.
    const std::wstring file = bareName ? WideFromUtf8(path) : fullPath(WideFromUtf8(path));
    const DWORD flags = bareName
                            ? LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32
                            : LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;
    // No message box of the system's for a library that cannot be loaded.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    HMODULE handle = LoadLibraryExW(file.c_str(), nullptr, flags);
    const DWORD failure = GetLastError();
    SetErrorMode(previousMode);
    if (handle == nullptr) {
        error = path + ": " + WindowsErrorMessage(failure);
        return nullptr;
    }
    std::string loadedFrom = modulePath(handle);
    return std::unique_ptr<DynamicLibrary>(
        new DynamicLibrary(handle, loadedFrom.empty() ? path : loadedFrom));
}

DynamicLibrary::~DynamicLibrary() {
    FreeLibrary(static_cast<HMODULE>(handle_));
}

void* DynamicLibrary::Symbol(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

std::string ExecutableFolder() {
    const std::string path = modulePath(nullptr);
    const auto separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

} // namespace platform
