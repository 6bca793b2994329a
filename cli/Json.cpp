#include "cli/Json.h"

#include "cli/TerminalText.h"
#include "model/DisplayForms.h"

#include <charconv>
#include <cstdio>

std::string JsonString(std::string_view utf8) {
    std::string out = "\"";
    while (!utf8.empty()) {
        const TUtf8Character character = Utf8CharacterAt(utf8);
        const char c = utf8[0];
        if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (character.valid && IsTerminalControl(character.code)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x",
                          static_cast<unsigned>(character.code));
            out += escaped;
        } else {
            out += utf8.substr(0, character.length);
        }
        utf8.remove_prefix(character.length);
    }
    return out + "\"";
}

std::string JsonDouble(double value) {
    std::string text = ShortestDouble(value);
    if (text.find_first_of(".eEn") == std::string::npos) {
        text += ".0";
    }
    return text;
}
