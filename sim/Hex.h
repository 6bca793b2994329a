#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sim {

// Lower-case hex digits, two a byte, no separators.
std::string ToHex(std::span<const std::uint8_t> bytes);

// Reads exactly two hex digits of either case for every byte of `bytes`;
// false, with `bytes` untouched, for any other text.
bool FromHex(std::string_view text, std::span<std::uint8_t> bytes);

} // namespace sim
