#include "cli/TerminalText.h"

#include <cstdint>
#include <cstdio>

namespace {

bool isContinuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

TUtf8Character Utf8CharacterAt(std::string_view utf8) {
    const auto lead = static_cast<std::uint8_t>(utf8[0]);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    // The length a lead byte announces and the bits it carries; 0xC0, 0xC1
    // and 0xF5 and above start nothing but overlong or too large forms.
    std::size_t length = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    }
    if (length == 0 || utf8.size() < length) {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<std::uint8_t>(utf8[i]);
        if (!isContinuation(byte)) {
            return {};
        }
        code = (code << 6) | (byte & 0x3F);
    }
    const char32_t shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < shortest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {};
    }
    return {code, length, true};
}

bool IsTerminalControl(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x061C || code == 0x200E ||
           code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

std::string TerminalSafe(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    while (!text.empty()) {
        const TUtf8Character character = Utf8CharacterAt(text);
        if (character.valid && !IsTerminalControl(character.code)) {
            safe += text.substr(0, character.length);
        } else {
            for (std::size_t i = 0; i < character.length; ++i) {
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02X",
                              static_cast<unsigned>(static_cast<std::uint8_t>(text[i])));
                safe += escaped;
            }
        }
        text.remove_prefix(character.length);
    }
    return safe;
}
