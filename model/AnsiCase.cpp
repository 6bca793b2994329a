#include "model/AnsiCase.h"

#include <array>
#include <cstdint>
#include <utility>

namespace {

// Upper/lower pairs of Windows-1251 outside the two contiguous alphabets.
constexpr std::pair<std::uint8_t, std::uint8_t> scatteredPairs[] = {
    {0x80, 0x90}, // Ђ ђ
    {0x81, 0x83}, // Ѓ ѓ
    {0x8A, 0x9A}, // Љ љ
    {0x8C, 0x9C}, // Њ њ
    {0x8D, 0x9D}, // Ќ ќ
    {0x8E, 0x9E}, // Ћ ћ
    {0x8F, 0x9F}, // Џ џ
    {0xA1, 0xA2}, // Ў ў
    {0xA3, 0xBC}, // Ј ј
    {0xA5, 0xB4}, // Ґ ґ
    {0xA8, 0xB8}, // Ё ё
    {0xAA, 0xBA}, // Є є
    {0xAF, 0xBF}, // Ї ї
    {0xB2, 0xB3}, // І і
    {0xBD, 0xBE}, // Ѕ ѕ
};

struct CaseTables {
    std::array<std::uint8_t, 256> upper{};
    std::array<std::uint8_t, 256> lower{};
};

constexpr CaseTables makeTables() {
    CaseTables t;
    for (int i = 0; i < 256; ++i) {
        t.upper[i] = t.lower[i] = static_cast<std::uint8_t>(i);
    }
    auto pair = [&t](int upper, int lower) {
        t.upper[lower] = static_cast<std::uint8_t>(upper);
        t.lower[upper] = static_cast<std::uint8_t>(lower);
    };
    for (int i = 0; i < 26; ++i) {
        pair('A' + i, 'a' + i);
    }
    for (int i = 0; i < 32; ++i) {
        pair(0xC0 + i, 0xE0 + i); // А..Я, а..я
    }
    for (auto [upper, lower] : scatteredPairs) {
        pair(upper, lower);
    }
    return t;
}

constexpr CaseTables tables = makeTables();

std::string mapped(std::string_view text, const std::array<std::uint8_t, 256>& table) {
    std::string result(text);
    for (char& c : result) {
        c = static_cast<char>(table[static_cast<std::uint8_t>(c)]);
    }
    return result;
}

} // namespace

char AnsiUpperChar(char c) {
    return static_cast<char>(tables.upper[static_cast<std::uint8_t>(c)]);
}

char AnsiLowerChar(char c) {
    return static_cast<char>(tables.lower[static_cast<std::uint8_t>(c)]);
}

std::string AnsiUpperCase(std::string_view text) {
    return mapped(text, tables.upper);
}

std::string AnsiLowerCase(std::string_view text) {
    return mapped(text, tables.lower);
}
