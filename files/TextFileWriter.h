#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Collects the lines of a config file, each ended by CR LF, so that the
// whole file can be handed to the disk in one safe write.
class TextFileWriter {
public:
    void WriteLine(std::string_view text) {
        text_ += text;
        text_ += "\r\n";
    }
    // `key` followed by `value` in plain decimal, as every number is written.
    void WriteLine(std::string_view key, std::int64_t value) {
        text_ += key;
        WriteLine(std::to_string(value));
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};
