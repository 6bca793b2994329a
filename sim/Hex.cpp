/*
 * Turns bytes into hex text and back for the state file's records. Both directions put the high
 * digit first, so what ToHex writes FromHex reads unchanged.
 */
#include "sim/Hex.h"

#include <algorithm>
#include <vector>

namespace sim {
namespace {

int digitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::string ToHex(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

bool FromHex(std::string_view text, std::span<std::uint8_t> bytes) {
    // Odd lengths fail here too, since the right side is even.
    if (text.size() != bytes.size() * 2) {
        return false;
    }
    // Decoded into a copy first, so a bad digit near the end cannot leave `bytes` half written.
    std::vector<std::uint8_t> read(bytes.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        const int high = digitValue(text[2 * i]);
        const int low = digitValue(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        // "1a" gives 1 << 4 | 10 = 26.
        read[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    std::copy(read.begin(), read.end(), bytes.begin());
    return true;
}

} // namespace sim
