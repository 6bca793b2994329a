#pragma once

// Text at the Windows API: file names and messages are UTF-8 in the program
// and UTF-16 at the system, whatever the ANSI code page. Windows only.

#include <string>
#include <string_view>

namespace platform {

// Invalid UTF-8 becomes U+FFFD: a name that cannot exist is then not found.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// The system's text for a Windows error code, in UTF-8, with no line end.
std::string WindowsErrorMessage(unsigned long code);

} // namespace platform
