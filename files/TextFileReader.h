#pragma once

#include "platform/Problem.h"

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>

// Reads a config file line by line by the runtime's text-file rules: a line
// ends at LF or CR LF, a CR not followed by LF is dropped from the line, a
// character 26 ends the file, and past the end every line reads empty.
// Counts the lines so that errors can name them.
class TextFileReader {
public:
    // No real config file comes near these: a full table is under 10 KB, so
    // even a file whose CR-only line ends make it one line stays far below
    // the line limit and reads as the text that it is; the rest is room for
    // hand edits.
    static constexpr std::size_t FileSizeLimit = 1024 * 1024;
    static constexpr std::size_t LineLengthLimit = 64 * 1024;

    // Reads the named file whole; throws ConfigFileError when it is not a
    // regular file, is larger than FileSizeLimit, or cannot be read.
    explicit TextFileReader(const std::string& fileName);
    // Reads `bytes`, which must outlive the reader; `name` stands for them in
    // error messages.
    TextFileReader(std::string name, std::string_view bytes);
    template <typename Temporary>
    requires std::same_as<Temporary, std::string> TextFileReader(std::string name,
                                                                 Temporary&& bytes)
    = delete; // would dangle

    // Throws ConfigFileError for a line longer than LineLengthLimit.
    std::string ReadLine();
    // The number of the line read last, counted from 1; 0 before the first.
    int LineNumber() const { return lineNumber_; }
    const std::string& Name() const { return name_; }
    // Stops the load with `reason` about the line read last.
    [[noreturn]] void Fail(platform::Problem reason) const;

private:
    // The next byte, or -1 at the end; `take` false leaves it in place.
    int next(bool take);

    std::string name_;
    std::string file_; // the whole file, when the reader read it itself
    std::string_view pending_;
    bool ended_ = false;
    int lineNumber_ = 0;
};
