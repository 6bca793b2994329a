#pragma once

#include <string>
#include <string_view>

// Case conversion of single-byte Windows-1251 text: the Latin letters and
// every Cyrillic letter the code page holds (а..я, ё, and the Ukrainian,
// Belarusian, Serbian and Macedonian letters). Other bytes stay as they are.
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);
std::string AnsiUpperCase(std::string_view text);
std::string AnsiLowerCase(std::string_view text);
