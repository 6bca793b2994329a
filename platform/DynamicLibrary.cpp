// The POSIX side of DynamicLibrary.h; Windows has DynamicLibraryWindows.cpp.
#include "platform/DynamicLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <dlfcn.h>
#include <link.h>

namespace platform {

std::unique_ptr<DynamicLibrary> DynamicLibrary::Open(const std::string& path, std::string& error) {
    // A name without a slash would go through the loader's search, which an
    // empty LD_LIBRARY_PATH entry points at the current folder.
    if (path.empty() || path.front() != '/') {
        error = path + ": not an absolute path, not loaded";
        return nullptr;
    }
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

DynamicLibrary::~DynamicLibrary() {
    ::dlclose(handle_);
}

void* DynamicLibrary::Symbol(const char* name) const {
    return ::dlsym(handle_, name);
}

std::string ExecutableFolder() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.parent_path().string();
}

namespace {

// The loader's own default folders (those it searches after LD_LIBRARY_PATH
// and the programs' run paths), as it reports them.
std::vector<std::string> loaderDefaultFolders() {
    std::vector<std::string> folders;
    void* self = ::dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size{};
    if (self != nullptr && ::dlinfo(self, RTLD_DI_SERINFOSIZE, &size) == 0) {
        std::unique_ptr<Dl_serinfo, decltype(&std::free)> info(
            static_cast<Dl_serinfo*>(std::malloc(size.dls_size)), &std::free);
        if (info) {
            *info = size;
            if (::dlinfo(self, RTLD_DI_SERINFO, info.get()) == 0) {
                for (unsigned i = 0; i < info->dls_cnt; ++i) {
                    const Dl_serpath& entry = info->dls_serpath[i];
                    if ((entry.dls_flags & LA_SER_DEFAULT) != 0 && entry.dls_name != nullptr) {
                        folders.emplace_back(entry.dls_name);
                    }
                }
            }
        }
    }
    if (self != nullptr) {
        ::dlclose(self);
    }
    if (folders.empty()) {
        folders = {"/lib", "/usr/lib"};
    }
    return folders;
}

} // namespace

std::vector<std::string> SystemLibraryFolders() {
    std::vector<std::string> folders;
    auto add = [&folders](std::string folder) {
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
        if (folder.starts_with('/') &&
            std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(std::move(folder));
        }
    };
    // The loader splits the variable at ':' and ';'.
    const char* variable = std::getenv("LD_LIBRARY_PATH");
    const std::string paths = variable != nullptr ? variable : "";
    for (std::size_t start = 0; start <= paths.size();) {
        const std::size_t end = std::min(paths.find_first_of(":;", start), paths.size());
        add(paths.substr(start, end - start));
        start = end + 1;
    }
    for (std::string& folder : loaderDefaultFolders()) {
        add(std::move(folder));
    }
    return folders;
}

} // namespace platform
