/*
 * Opens a shared library at run time and fills a set of function pointers from it by name, so that
 * a test calls it through its binary interface. The constructor either resolves all six functions
 * or throws, so a finished object has no null pointer among them. The pointers are usable only
 * until the destructor unloads the library.
 */
#include "tests/sim/LinkLibrary.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace simtest {
namespace {

void* symbol(void* handle, const char* name) {
#ifdef _WIN32
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
#else
    return ::dlsym(handle, name);
#endif
}

template <typename Function> void resolve(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(symbol(handle, name));
    if (function == nullptr) {
        throw std::runtime_error(std::string("LinkLibrary.cpp: no function ") + name);
    }
}

} // namespace

LinkLibrary::LinkLibrary(const std::string& path) {
#ifdef _WIN32
    const std::wstring wide(path.begin(), path.end()); // the build's paths are ASCII
    handle_ = LoadLibraryW(wide.c_str());
    if (handle_ == nullptr) {
        throw std::runtime_error("LinkLibrary.cpp: " + path + ": error " +
                                 std::to_string(GetLastError()));
    }
#else
    // RTLD_NOW makes an unresolved symbol fail here, where dlerror can name it, instead of at the
    // first call; RTLD_LOCAL keeps the library's names out of the lookup for libraries loaded
    // later.
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        throw std::runtime_error("LinkLibrary.cpp: " + std::string(::dlerror()));
    }
#endif
    resolve(handle_, "InitUSB", InitUSB);
    resolve(handle_, "CloseUSB", CloseUSB);
    resolve(handle_, "SendServiceBuffer", SendServiceBuffer);
    resolve(handle_, "CheckServiceBuffer", CheckServiceBuffer);
    resolve(handle_, "CheckBulkBuffer", CheckBulkBuffer);
    resolve(handle_, "SendBulkBuffer", SendBulkBuffer);
}

LinkLibrary::~LinkLibrary() {
#ifdef _WIN32
    FreeLibrary(static_cast<HMODULE>(handle_));
#else
    ::dlclose(handle_);
#endif
}

std::set<std::string> LinkLibrary::ExportedNames() const {
    std::set<std::string> names;
#ifdef _WIN32
    // The export directory of the loaded image, read in place.
    const auto* base = static_cast<const unsigned char*>(handle_);
    // The module handle is the address the image is loaded at, and the offsets in its headers
    // count from there.
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& entry =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    // An image without exports has no directory; going on would read the DOS header at offset 0 as
    // one.
    if (entry.VirtualAddress == 0) {
        return names;
    }
    const auto* exports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
    const auto* nameOffsets = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        names.insert(reinterpret_cast<const char*>(base + nameOffsets[i]));
    }
    // Exports by number alone would be reached by no name the program asks for.
    if (exports->NumberOfFunctions != exports->NumberOfNames) {
        // With 7 functions and 6 names the set gains "(1 without a name)", so a comparison with
        // the expected names fails.
        names.insert("(" + std::to_string(exports->NumberOfFunctions - exports->NumberOfNames) +
                     " without a name)");
    }
#endif
    return names;
}

} // namespace simtest
