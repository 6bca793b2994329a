#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text from outside the program (file names, names in tables, fields of a
// CSV file, what the system or the link library says) on its way to a
// terminal. A terminal acts on control characters, and some of them hide in
// UTF-8: a C1 control such as CSI (U+009B) moves the cursor like ESC [,
// a bidirectional control (U+202E) shows the rest of a line reversed, so
// that "gpj.exe" reads as "exe.jpg"; and a byte that is not UTF-8 may be
// taken by a terminal in another encoding as any of them.

// One character of UTF-8 text as it starts at some position.
struct TUtf8Character {
    char32_t code = 0;      // the character; meaningless when !valid
    std::size_t length = 1; // its bytes; 1 for a byte that is not UTF-8
    bool valid = false;     // false for a byte that starts no well-formed character
};

// The character at the start of `utf8`, decoded strictly: an overlong form,
// a surrogate, a code past U+10FFFF, a stray continuation byte or a cut
// sequence is not UTF-8, and then only its first byte is taken. `utf8` must
// not be empty.
TUtf8Character Utf8CharacterAt(std::string_view utf8);

// The characters a terminal must never be handed as they are: C0 (U+0000 to
// U+001F), DEL, C1 (U+0080 to U+009F) and the bidirectional controls
// (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069).
bool IsTerminalControl(char32_t code);

// `text` made safe for a terminal: every byte of a control character above
// and every byte that is not UTF-8 as \xHH, so that the bytes stay visible
// and none of them can move the cursor, clear the screen, forge a line or
// reorder what follows. Valid text of any script is left alone. The result
// is valid UTF-8, and escaping it again changes nothing.
std::string TerminalSafe(std::string_view text);
