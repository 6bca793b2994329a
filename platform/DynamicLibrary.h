#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

// A dynamic library loaded at run time. It stays loaded for the life of the
// object.
class DynamicLibrary {
public:
    // Loads the library at `path`, which must be absolute: loading runs the
    // library's code, so nothing is ever looked for by a bare or relative
    // name, which the loader could find in the current folder. Null with
    // `error` (naming the path) set when it fails.
    static std::unique_ptr<DynamicLibrary> Open(const std::string& path, std::string& error);

    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // The entry point of that exact name, or null.
    void* Symbol(const char* name) const;
    // Where the library was found.
    const std::string& Path() const { return path_; }

private:
    DynamicLibrary(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    void* handle_;
    std::string path_;
};

// The folder of the running executable, without a trailing separator; empty
// when the system does not tell.
std::string ExecutableFolder();

// Where the system keeps libraries for programs to load, in the order to
// look, every folder absolute: elsewhere than Windows the absolute entries
// of LD_LIBRARY_PATH, then the folders of the loader's configuration
// (ld.so.conf, from which its cache is built), then the loader's own
// default folders (the multiarch ones first on Debian); on Windows System32.
// An empty or relative entry, which would mean the current folder, is left out.
std::vector<std::string> SystemLibraryFolders();

#ifndef _WIN32
// The absolute folders that the loader's configuration `file` (ld.so.conf)
// names, following its includes, in order, each once. Bounded: a file that
// is not a regular one or is over 64 KiB is passed over, as are includes
// deeper than 8 and files past the 128th.
std::vector<std::string> LoaderConfigFolders(const std::string& file);
#endif

} // namespace platform
