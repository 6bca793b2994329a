#pragma once

#include <concepts>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// Reads a config file line by line by the runtime's text-file rules: a line
// ends at LF or CR LF, a CR not followed by LF is dropped from the line, a
// character 26 ends the file, and past the end every line reads empty.
// Counts the lines so that errors can name them.
class TextFileReader {
public:
    // Reads the named file as it goes; throws ConfigFileError when it cannot
    // be opened or read.
    explicit TextFileReader(const std::string& fileName);
    // Reads `bytes`, which must outlive the reader; `name` stands for them in
    // error messages.
    TextFileReader(std::string name, std::string_view bytes);
    template <typename Temporary>
    requires std::same_as<Temporary, std::string> TextFileReader(std::string name,
                                                                 Temporary&& bytes)
    = delete; // would dangle

    std::string ReadLine();
    // The number of the line read last, counted from 1; 0 before the first.
    int LineNumber() const { return lineNumber_; }
    const std::string& Name() const { return name_; }
    // Stops the load with `reason` about the line read last.
    [[noreturn]] void Fail(const std::string& reason) const;

private:
    bool fill();
    // The next byte, or -1 at the end; `take` false leaves it in place.
    int next(bool take);

    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    std::string name_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::string buffer_;
    std::string_view pending_;
    bool ended_ = false;
    int lineNumber_ = 0;
};
