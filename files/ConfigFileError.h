#pragma once

#include "platform/Problem.h"

#include <stdexcept>
#include <string>
#include <string_view>

// A config file that cannot be read, written or understood: the file, the
// line when there is one, and what was wrong, told in either language
// (what() gives the English):
//   tables.ecf: line 21: "x7" is not a whole number
// It stops a load or a save inside this folder; the operations that the
// rest of the program calls turn it into a result.
class ConfigFileError : public std::runtime_error {
public:
    // `line` 0 when the error concerns the file as a whole.
    ConfigFileError(const std::string& fileName, int line, platform::Problem reason);

    const std::string& FileName() const { return fileName_; }
    int Line() const { return line_; }
    const platform::Problem& Reason() const { return reason_; }

private:
    std::string fileName_;
    int line_;
    platform::Problem reason_;
};

// "name: line 21: reason" in `language`; no line part for line 0.
std::string LocatedText(const std::string& fileName, int line, const platform::Problem& reason,
                        TLanguage language);

// Windows-1251 text from a file as a message quotes it: in double quotes, as
// UTF-8, control characters (0x98 too) as \xNN, a long text cut short with
// "...".
std::string QuotedFileText(std::string_view cp1251);
