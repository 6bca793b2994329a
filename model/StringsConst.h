#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The texts the program sets on the screen, each in English (column 0) and
// Russian (column 1), UTF-8. Leading and trailing spaces are part of the texts
// because the program joins them.
enum class TLanguage { English = 0, Russian = 1 };

struct TMessageEntry {
    std::string_view English;
    std::string_view Russian;
};

inline constexpr std::size_t MessageCount = 48;
extern const std::array<TMessageEntry, MessageCount> MessageTable;

// Entry `number` in `language`; throws std::out_of_range for a number past the table.
std::string_view Message(std::size_t number, TLanguage language = TLanguage::Russian);
