#include "files/TextFileReader.h"

#include "files/ConfigFileError.h"

#include <cerrno>
#include <cstring>

namespace {
constexpr int endOfFile = 26;
} // namespace

TextFileReader::TextFileReader(const std::string& fileName)
    : name_(fileName), file_(std::fopen(fileName.c_str(), "rb")) {
    if (!file_) {
        throw ConfigFileError(name_, 0, std::string("cannot be opened: ") + std::strerror(errno));
    }
}

TextFileReader::TextFileReader(std::string name, std::string_view bytes)
    : name_(std::move(name)), pending_(bytes) {}

bool TextFileReader::fill() {
    if (!file_) {
        return false;
    }
    buffer_.resize(64 * 1024);
    const std::size_t size = std::fread(buffer_.data(), 1, buffer_.size(), file_.get());
    if (size == 0 && std::ferror(file_.get())) {
        // A folder opens but does not read (EISDIR).
        throw ConfigFileError(name_, 0, std::string("cannot be read: ") + std::strerror(errno));
    }
    pending_ = std::string_view(buffer_).substr(0, size);
    return size > 0;
}

int TextFileReader::next(bool take) {
    if (ended_ || (pending_.empty() && !fill())) {
        ended_ = true;
        return -1;
    }
    const auto byte = static_cast<unsigned char>(pending_.front());
    if (byte == endOfFile) {
        ended_ = true;
        return -1;
    }
    if (take) {
        pending_.remove_prefix(1);
    }
    return byte;
}

std::string TextFileReader::ReadLine() {
    ++lineNumber_;
    std::string line;
    for (int c; (c = next(true)) != -1;) {
        if (c == '\n') {
            break;
        }
        if (c == '\r') {
            if (next(false) == '\n') {
                next(true);
                break;
            }
            continue;
        }
        line += static_cast<char>(c);
    }
    return line;
}

void TextFileReader::Fail(const std::string& reason) const {
    throw ConfigFileError(name_, lineNumber_, reason);
}
