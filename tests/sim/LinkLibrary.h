#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace simtest {

using ServiceBlock = std::array<std::uint8_t, 8>;
using BulkBlock = std::array<std::uint8_t, 257>;

// libVelquin.so opened with dlopen and its six functions looked up by name,
// as the program does.
class LinkLibrary {
public:
    explicit LinkLibrary(const std::string& path);
    ~LinkLibrary();
    LinkLibrary(const LinkLibrary&) = delete;
    LinkLibrary& operator=(const LinkLibrary&) = delete;

    std::uint8_t (*InitUSB)() = nullptr;
    std::uint8_t (*CloseUSB)() = nullptr;
    std::uint8_t (*SendServiceBuffer)(std::uint8_t*) = nullptr;
    std::uint8_t (*CheckServiceBuffer)(std::uint8_t*) = nullptr;
    std::uint8_t (*CheckBulkBuffer)(std::uint8_t*, std::int32_t, std::int32_t,
                                    std::int32_t) = nullptr;
    std::uint8_t (*SendBulkBuffer)(std::uint8_t*, std::int32_t, std::int32_t,
                                   std::int32_t) = nullptr;

private:
    void* handle_ = nullptr;
};

} // namespace simtest
