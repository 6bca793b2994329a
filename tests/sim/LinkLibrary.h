#pragma once

#include "sim/Velquin.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>

namespace simtest {

using ServiceBlock = std::array<std::uint8_t, 8>;
using BulkBlock = std::array<std::uint8_t, 257>;

// The link library opened with dlopen (LoadLibraryW on Windows) and its six
// functions looked up by name, as the program does, in the library's own
// calling convention.
class LinkLibrary {
public:
    explicit LinkLibrary(const std::string& path);
    ~LinkLibrary();
    LinkLibrary(const LinkLibrary&) = delete;
    LinkLibrary& operator=(const LinkLibrary&) = delete;

    std::uint8_t(VELQUIN_CALL* InitUSB)() = nullptr;
    std::uint8_t(VELQUIN_CALL* CloseUSB)() = nullptr;
    std::uint8_t(VELQUIN_CALL* SendServiceBuffer)(std::uint8_t*) = nullptr;
    std::uint8_t(VELQUIN_CALL* CheckServiceBuffer)(std::uint8_t*) = nullptr;
    std::uint8_t(VELQUIN_CALL* CheckBulkBuffer)(std::uint8_t*, std::int32_t, std::int32_t,
                                                std::int32_t) = nullptr;
    std::uint8_t(VELQUIN_CALL* SendBulkBuffer)(std::uint8_t*, std::int32_t, std::int32_t,
                                               std::int32_t) = nullptr;

    // The names in the library's export table (Windows only: elsewhere nm
    // reads them from the file).
    std::set<std::string> ExportedNames() const;

private:
    void* handle_ = nullptr;
};

} // namespace simtest
