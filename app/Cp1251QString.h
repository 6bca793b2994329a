#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

// Names are kept as Windows-1251 bytes; the widgets work in QString.

// The bytes as text for the screen (the one undefined byte shows as U+FFFD).
QString Cp1251ToQString(std::string_view cp1251);

// A record's name as the screen shows it: without the blanks that pad it
// to its places.
QString UnpaddedName(std::string_view nameCp1251);

// The text as Windows-1251 bytes, or nothing when a character does not fit.
std::optional<std::string> QStringToCp1251(const QString& text);

// Whether the code page holds the character (one Unicode code point).
bool IsCp1251Character(char32_t character);
