#include "platform/DynamicLibrary.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <link.h>
#endif

namespace platform {

#ifdef _WIN32

std::unique_ptr<DynamicLibrary> DynamicLibrary::Open(const std::string& path, std::string& error) {
    const std::filesystem::path file = std::filesystem::u8path(path);
    // A bare name is looked for beside the program and in System32 only,
    // never in the current folder.
    const DWORD flags = file.is_absolute()
                            ? LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32
                            : LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;
    HMODULE handle = LoadLibraryExW(file.wstring().c_str(), nullptr, flags);
    if (handle == nullptr) {
        error = path + ": " + std::system_category().message(static_cast<int>(GetLastError()));
        return nullptr;
    }
    wchar_t loaded[MAX_PATH] = {};
    GetModuleFileNameW(handle, loaded, MAX_PATH);
    return std::unique_ptr<DynamicLibrary>(
        new DynamicLibrary(handle, std::filesystem::path(loaded).u8string()));
}

DynamicLibrary::~DynamicLibrary() { FreeLibrary(static_cast<HMODULE>(handle_)); }

void* DynamicLibrary::Symbol(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

std::string ExecutableFolder() {
    wchar_t path[MAX_PATH] = {};
    if (GetModuleFileNameW(nullptr, path, MAX_PATH) == 0) {
        return {};
    }
    return std::filesystem::path(path).parent_path().u8string();
}

#else

std::unique_ptr<DynamicLibrary> DynamicLibrary::Open(const std::string& path, std::string& error) {
    dlerror();
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : path + ": cannot be loaded";
        return nullptr;
    }
    std::string loadedFrom = path;
    link_map* map = nullptr;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr &&
        map->l_name[0] != '\0') {
        loadedFrom = map->l_name;
    }
    return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle, loadedFrom));
}

DynamicLibrary::~DynamicLibrary() { ::dlclose(handle_); }

void* DynamicLibrary::Symbol(const char* name) const { return ::dlsym(handle_, name); }

std::string ExecutableFolder() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.parent_path().string();
}

#endif

} // namespace platform
