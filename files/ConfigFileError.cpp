/*
 * Builds the messages of config file errors: the place, the reason, and any quoted file text made
 * printable.
 */
#include "files/ConfigFileError.h"

#include "platform/Cp1251Text.h"

#include <cstdint>
#include <cstdio>

std::string LocatedText(const std::string& fileName, int line, const platform::Problem& reason,
                        TLanguage language) {
    const std::string where =
        line > 0 ? ": " + std::string(LineWord(language)) + " " + std::to_string(line) : "";
    return fileName + where + ": " + reason.Text(language);
}

// The base class is initialised first, so `reason` is still whole when the English text is built
// from it and is moved only afterwards.
ConfigFileError::ConfigFileError(const std::string& fileName, int line, platform::Problem reason)
    : std::runtime_error(LocatedText(fileName, line, reason, TLanguage::English)),
      fileName_(fileName), line_(line), reason_(std::move(reason)) {}

std::string QuotedFileText(std::string_view cp1251) {
    constexpr std::size_t longest = 40;
    const bool cut = cp1251.size() > longest;
    std::string quoted = "\"";
    // The cut counts Windows-1251 bytes, before conversion, so it cannot split a UTF-8 character.
    // Byte 7 becomes \x07, four characters plus the terminator.
    for (const char c : cp1251.substr(0, longest)) {
        const auto code = static_cast<std::uint8_t>(c);
        // 0x98 reads as U+0098, a control character too.
        if (code < 32 || code == 127 || code == 0x98) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
            quoted += escaped;
        } else {
            quoted += platform::Cp1251ToUtf8(std::string_view(&c, 1)).text;
        }
    }
    return quoted + (cut ? "...\"" : "\"");
}
