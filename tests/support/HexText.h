#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace testsupport {

// Bytes in lower-case hex, as velquin-sim's dump prints them.
inline std::string HexText(std::span<const std::uint8_t> bytes) {
    std::string text;
    char digits[3];
    for (const std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

} // namespace testsupport
