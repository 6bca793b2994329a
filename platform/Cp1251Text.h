#pragma once

#include <string>
#include <string_view>

namespace platform {

// A converted text, or the reason it could not be converted whole.
struct [[nodiscard]] TextConversion {
    std::string text;
    bool ok = true;
    std::string error; // empty when ok
};

// Windows-1251 bytes as UTF-8 for the screen. The one byte the code page
// leaves undefined (0x98) reads as U+0098, as web browsers read it, and
// Utf8ToCp1251 turns U+0098 back into 0x98: every byte converts both ways.
TextConversion Cp1251ToUtf8(std::string_view cp1251);

// UTF-8 as Windows-1251 bytes. A character the code page cannot hold, or
// text that is not UTF-8, is reported with its position and never replaced:
// `text` then holds what was converted before it.
TextConversion Utf8ToCp1251(std::string_view utf8);

} // namespace platform
