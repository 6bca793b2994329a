// The POSIX side of DynamicLibrary.h; Windows has DynamicLibraryWindows.cpp.
#include "platform/DynamicLibrary.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// What a file that is not a regular one is, for the refusal.
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a pipe";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

} // namespace

std::unique_ptr<DynamicLibrary> DynamicLibrary::Open(const std::string& path, std::string& error) {
    // A name without a slash would go through the loader's search, which an
    // empty LD_LIBRARY_PATH entry points at the current folder.
    if (path.empty() || path.front() != '/') {
        error = path + ": not an absolute path, not loaded";
        return nullptr;
    }
    // The loader opens what it is given without O_NONBLOCK: a pipe would
    // hold it until someone writes, a device could answer anything. So only
    // a regular file is handed to it, and through the descriptor that was
    // looked at, so that nothing put in its place afterwards is opened.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = path + ": cannot be reached: " + std::strerror(errno);
        return nullptr;
    }
    auto refuse = [&](mode_t mode) {
        error = path + ": is " + kindOf(mode) + ", not loaded";
        return nullptr;
    };
    if (!S_ISREG(info.st_mode)) {
        return refuse(info.st_mode);
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot be opened: " + std::strerror(errno);
        return nullptr;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse(info.st_mode);
    }
    const std::string byDescriptor = "/proc/self/fd/" + std::to_string(fd);
    const bool throughProc = ::access(byDescriptor.c_str(), F_OK) == 0;
    dlerror();
    void* handle =
        ::dlopen(throughProc ? byDescriptor.c_str() : path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ::close(fd);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = path + ": cannot be loaded";
        if (reason != nullptr) {
            std::string text = reason;
            // The loader names what it opened; the path is what was asked for.
            if (text.starts_with(byDescriptor + ": ")) {
                text.erase(0, byDescriptor.size() + 2);
            }
            error = text.starts_with(path) ? text : path + ": " + text;
        }
        return nullptr;
    }
    std::string loadedFrom = path;
    link_map* map = nullptr;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr &&
        map->l_name[0] != '\0' && !std::string(map->l_name).starts_with("/proc/self/fd/")) {
        loadedFrom = map->l_name; // loaded before, under that name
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

// The folders the loader itself searches for a library that names no run
// path of its own, as it reports them for the C library: LD_LIBRARY_PATH
// (taken apart by the caller first) and its compiled-in default folders,
// the multiarch ones among them. Its report marks no entry as a default, so
// the list is taken whole. Should it tell nothing, the defaults it is built
// with on Debian: the multiarch folders, then /lib and /usr/lib.
std::vector<std::string> loaderSearchFolders() {
    std::vector<std::string> folders;
    Dl_info libc{};
    void* handle = nullptr;
    if (::dladdr(reinterpret_cast<void*>(&::free), &libc) != 0 && libc.dli_fname != nullptr) {
        handle = ::dlopen(libc.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    }
    Dl_serinfo size{};
    if (handle != nullptr && ::dlinfo(handle, RTLD_DI_SERINFOSIZE, &size) == 0 &&
        size.dls_cnt <= 1024) {
        std::unique_ptr<Dl_serinfo, decltype(&std::free)> info(
            static_cast<Dl_serinfo*>(std::malloc(size.dls_size)), &std::free);
        if (info) {
            *info = size;
            if (::dlinfo(handle, RTLD_DI_SERINFO, info.get()) == 0) {
                for (unsigned i = 0; i < info->dls_cnt; ++i) {
                    if (info->dls_serpath[i].dls_name != nullptr) {
                        folders.emplace_back(info->dls_serpath[i].dls_name);
                    }
                }
            }
        }
    }
    if (handle != nullptr) {
        ::dlclose(handle);
    }
    if (folders.empty()) {
        const std::string multiarch = LOADER_MULTIARCH;
        if (!multiarch.empty()) {
            folders = {"/lib/" + multiarch, "/usr/lib/" + multiarch};
        }
        folders.insert(folders.end(), {"/lib", "/usr/lib"});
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
    // The folders of the loader's cache, which it asks before its defaults.
    for (std::string& folder : LoaderConfigFolders("/etc/ld.so.conf")) {
        add(std::move(folder));
    }
    for (std::string& folder : loaderSearchFolders()) {
        add(std::move(folder));
    }
    return folders;
}

} // namespace platform
