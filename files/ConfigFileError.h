#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// A config file that cannot be read, written or understood. The message
// names the file, the line when there is one, and what was wrong, so that it
// can be shown to the operator as it stands:
//   tables.ecf: line 21: "x7" is not a whole number
class ConfigFileError : public std::runtime_error {
public:
    // `line` 0 when the error concerns the file as a whole.
    ConfigFileError(const std::string& fileName, int line, const std::string& reason);

    const std::string& FileName() const { return fileName_; }
    int Line() const { return line_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string fileName_;
    int line_;
    std::string reason_;
};

// Windows-1251 text from a file as a message quotes it: in double quotes, as
// UTF-8, control characters (0x98 too) as \xNN, a long text cut short with
// "...".
std::string QuotedFileText(std::string_view cp1251);
