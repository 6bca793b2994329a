#pragma once

#include <memory>
#include <string>

namespace platform {

// A dynamic library loaded at run time. It stays loaded for the life of the
// object.
class DynamicLibrary {
public:
    // Loads the library at `path` (a full path), or, for a bare file name,
    // through the system's search: on Windows the application folder and
    // System32 only, elsewhere the dynamic loader's search, which does not
    // look in the current folder. Null with `error` set when it fails.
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

} // namespace platform
