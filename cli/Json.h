#pragma once

#include <string>
#include <string_view>

// A JSON string literal of UTF-8 text. Every control character a terminal
// acts on (C0, DEL, C1, the bidirectional ones: IsTerminalControl) is
// escaped as JSON escapes it, so
// that the literal is as safe to show as it is to parse. Bytes that are not
// UTF-8 are left as they are, for TerminalSafe where the literal is shown.
std::string JsonString(std::string_view utf8);
// The shortest decimal text that reads back as the same double, with a
// point and always with a fraction or exponent, as in 40.0.
std::string JsonDouble(double value);
