#pragma once

// Text at the Windows API: file names and messages are UTF-8 in the program
// and UTF-16 at the system, whatever the ANSI code page. Windows only.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Invalid UTF-8 becomes U+FFFD: a name that cannot exist is then not found.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// A wmain's arguments after the program's name, in UTF-8: the narrow command
// line would be in the ANSI code page, where a name outside it is already '?'.
std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv);

// The system's text for a Windows error code, in UTF-8, with no line end.
std::string WindowsErrorMessage(unsigned long code);

} // namespace platform
