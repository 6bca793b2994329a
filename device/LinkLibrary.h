#pragma once

#include "device/LinkFunction.h"
#include "platform/DynamicLibrary.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The gauge's USB link library and its six entry points. Every argument is a
// 32-bit value or a buffer address; the buffer calls answer one result byte.
// They are called so that either calling convention works (LinkFunction.h).
using TInitUSB = TLinkFunction<>;
using TCloseUSB = TLinkFunction<>;
using TServiceBufferCall = TLinkFunction<std::uint8_t* /*serviceBuffer*/>;
using TBulkBufferCall = TLinkFunction<std::uint8_t* /*bulkBuffer*/, std::int32_t /*highestIndex*/,
                                      std::int32_t /*length*/, std::int32_t /*zero*/>;

// The link library's file name on this system.
extern const char* const LinkLibraryFileName;

// Where the link library is looked for, in order: each folder, then (when
// `systemSearch` is set) the system's library folders. Only absolute folders
// are searched and only absolute paths loaded: a relative folder, or an
// empty one, would be the current folder, and loading a library runs it.
struct TLinkLibrarySearch {
    std::vector<std::string> folders;
    bool systemSearch = true;
};

// The installed program's private library folder, relative to the
// installation prefix: the link library is placed there.
extern const char* const PrivateLibraryFolder;

// The program's folder first, then (not on Windows) PrivateLibraryFolder
// under the folder above it, then the system's library folders; never the
// current folder, however the environment is set.
TLinkLibrarySearch DefaultLinkLibrarySearch();

class TLinkLibrary {
public:
    // Loads the library and resolves all six entry points. A library that
    // lacks one is not kept, so that no call can reach a missing function; the
    // next Load tries again. On failure Error() tells each path tried and
    // why it was not used; Path() is the absolute path loaded.
    [[nodiscard]] bool Load(const TLinkLibrarySearch& search);
    bool Loaded() const { return library_ != nullptr; }
    const std::string& Error() const { return error_; }
    std::string Path() const { return library_ ? library_->Path() : std::string(); }

    TInitUSB InitUSB;
    TCloseUSB CloseUSB;
    TServiceBufferCall CheckServiceBuffer;
    TServiceBufferCall SendServiceBuffer;
    TBulkBufferCall CheckBulkBuffer;
    TBulkBufferCall SendBulkBuffer;

private:
    std::unique_ptr<platform::DynamicLibrary> library_;
    std::string error_;
};
