/*
 * Converts text between Windows-1251 and UTF-8, through the Windows API on Windows and through
 * iconv elsewhere. The two directions treat a fault differently. Towards UTF-8, each byte is
 * looked up in a table built once, and a byte without a character becomes a replacement mark while
 * the conversion goes on. Towards Windows-1251, the conversion stops at the first character that
 * does not fit, keeps what came before it, and builds a message from the number of bytes consumed.
 */
#include "platform/Cp1251Text.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace platform {
namespace {

// Utf8ToCp1251 refuses this mark, since Windows-1251 has no byte for it, so a text in which a byte
// was replaced does not convert back.
constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD"; // U+FFFD

// The UTF-8 form of one UTF-8 character starting at `position`, for messages.
std::string characterAt(std::string_view utf8, std::size_t position) {
    // The lead byte alone decides the length: 0xD0 gives 2, 0xE2 gives 3, and a stray continuation
    // byte such as 0x94 counts as 1. substr shortens the result when the text ends inside a
    // character. `position` must lie before the end of the text.
    std::size_t length = 1;
    const auto lead = static_cast<std::uint8_t>(utf8[position]);
    if (lead >= 0xF0) {
        length = 4;
    } else if (lead >= 0xE0) {
        length = 3;
    } else if (lead >= 0xC0) {
        length = 2;
    }
    return std::string(utf8.substr(position, length));
}

// Whether `character` is one well-formed UTF-8 character.
bool isUtf8Character(std::string_view character) {
    const auto lead = static_cast<std::uint8_t>(character[0]);
    // Lead bytes 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only begin overlong
    // forms, and those from 0xF5 up would pass U+10FFFF; they all give 0, which the test below
    // refuses. The character must not be empty, because its first byte is read unchecked.
    const std::size_t expected = lead < 0x80   ? 1
                                 : lead < 0xC2 ? 0
                                 : lead < 0xE0 ? 2
                                 : lead < 0xF0 ? 3
                                 : lead < 0xF5 ? 4
                                               : 0;
    if (expected == 0 || character.size() != expected) {
        return false;
    }
    for (std::size_t i = 1; i < expected; ++i) {
        if ((static_cast<std::uint8_t>(character[i]) & 0xC0) != 0x80) {
            return false;
        }
    }
    return true;
}

#ifdef _WIN32

// 0x98 is undefined in Windows-1251; Windows maps it to the C1 control
// U+0098, which no name holds. Left out both ways, as iconv does.
constexpr std::uint8_t undefinedByte = 0x98;

// An empty result marks a byte without a character. Byte 0 is not such a case: lengths are passed
// explicitly, so it becomes a string of one zero character.
std::string convertByte(std::uint8_t byte) {
    if (byte == undefinedByte) {
        return {};
    }
    const char in = static_cast<char>(byte);
    wchar_t wide[2] = {};
    if (MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, &in, 1, wide, 2) != 1) {
        return {};
    }
    char out[8] = {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, 1, out, sizeof out, nullptr, nullptr);
    return std::string(out, n > 0 ? n : 0);
}

// Converts one UTF-8 character; false when the code page lacks it. With
// WC_NO_BEST_FIT_CHARS and the used-default check, a character without its
// own byte is reported instead of becoming '?' or a look-alike.
bool convertCharacterToCp1251(std::string_view character, char& out) {
    wchar_t wide[4] = {};
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, character.data(),
                                      static_cast<int>(character.size()), wide, 4);
    // One UTF-16 unit is required. Malformed input gives 0, and a character above U+FFFF gives 2;
    // neither has a byte in Windows-1251.
    if (n != 1) {
        return false;
    }
    BOOL usedDefault = FALSE;
    const int m =
        WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, wide, 1, &out, 1, nullptr, &usedDefault);
    return m == 1 && !usedDefault && static_cast<std::uint8_t>(out) != undefinedByte;
}

#else

// Owns one iconv descriptor for one direction. Copying is disabled because two owners would close
// the same descriptor twice.
class Iconv {
public:
    Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {
        if (handle_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("Cp1251Text.cpp: iconv cannot convert from ") +
                                     from + " to " + to);
        }
    }
    ~Iconv() { iconv_close(handle_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts all of `in` into `out`; on failure returns false and sets
    // `consumed` to the number of input bytes converted before the fault.
    bool convert(std::string_view in, std::string& out, std::size_t& consumed) {
        // Puts the descriptor back into its initial state, so that a call does not depend on how
        // the one before it ended.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        std::array<char, 256> chunk;
        while (inLeft > 0) {
            char* outPtr = chunk.data();
            std::size_t outLeft = chunk.size();
            const std::size_t r = iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(chunk.data(), chunk.size() - outLeft);
            // E2BIG only says that the 256-byte chunk is full; its contents are already appended,
            // so the loop goes on with the rest of the input. Other errors mean a character that
            // is invalid, cut short or absent from the target, and iconv leaves the input pointer
            // at its start, which makes `consumed` the offset of the fault.
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
                consumed = in.size() - inLeft;
                return false;
            }
        }
        consumed = in.size();
        return true;
    }

private:
    iconv_t handle_;
};

std::string convertByte(std::uint8_t byte) {
    Iconv converter("UTF-8", "CP1251");
    std::string out;
    std::size_t consumed = 0;
    const char in = static_cast<char>(byte);
    return converter.convert(std::string_view(&in, 1), out, consumed) ? out : std::string();
}

#endif

// The UTF-8 form of every Windows-1251 byte; empty for an undefined byte.
const std::array<std::string, 256>& byteTable() {
    // Filled on the first call and reused afterwards. Initialising a local static is thread-safe
    // in C++, so simultaneous first calls build it once.
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        for (int byte = 0; byte < 256; ++byte) {
            t[byte] = convertByte(static_cast<std::uint8_t>(byte));
        }
        return t;
    }();
    return table;
}

} // namespace

TextConversion Cp1251ToUtf8(std::string_view cp1251) {
    TextConversion result;
    const auto& table = byteTable();
    for (std::size_t i = 0; i < cp1251.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(cp1251[i]);
        if (table[byte].empty()) {
            // Only the first bad byte is described, though later ones are replaced too. Byte 0x98
            // at index 2 is reported as "byte 152 at position 3", counted from 1.
            if (result.ok) {
                result.ok = false;
                result.error = "byte " + std::to_string(byte) + " at position " +
                               std::to_string(i + 1) + " is not a Windows-1251 character";
            }
            result.text += replacementCharacter;
        } else {
            result.text += table[byte];
        }
    }
    return result;
}

TextConversion Utf8ToCp1251(std::string_view utf8) {
    TextConversion result;
    std::size_t consumed = 0;
#ifdef _WIN32
    bool ok = true;
    while (consumed < utf8.size()) {
        const std::string character = characterAt(utf8, consumed);
        char out = 0;
        // On failure `consumed` is left at the start of the refused character, the same meaning
        // that Iconv::convert gives it, so the report below serves both platforms.
        if (!convertCharacterToCp1251(character, out)) {
            ok = false;
            break;
        }
        result.text += out;
        consumed += character.size();
    }
#else
    Iconv converter("CP1251", "UTF-8");
    const bool ok = converter.convert(utf8, result.text, consumed);
#endif
    if (!ok) {
        result.ok = false;
        // Count characters, not bytes, for the operator.
        std::size_t position = 1;
        // Continuation bytes have the form 10xxxxxx and are skipped. With a two-byte Cyrillic
        // letter before the fault, `consumed` is 2, one lead byte is counted, and the position is
        // 2.
        for (std::size_t i = 0; i < consumed; ++i) {
            if ((static_cast<std::uint8_t>(utf8[i]) & 0xC0) != 0x80) {
                ++position;
            }
        }
        // There is a byte to read here, because a failure leaves at least one unconverted; empty
        // input succeeds.
        const std::string character = characterAt(utf8, consumed);
        result.error = isUtf8Character(character)
                           ? "character \"" + character + "\" at position " +
                                 std::to_string(position) + " cannot be written in Windows-1251"
                           : "the text is not UTF-8 at position " + std::to_string(position);
    }
    return result;
}

} // namespace platform
