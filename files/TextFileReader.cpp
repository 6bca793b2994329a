/*
 * Cuts bytes into lines through one view, pending_, which loses its front byte each time next
 * takes one. Once next meets the end, ended_ stays set, and later ReadLine calls return empty
 * lines but still count them.
 */
#include "files/TextFileReader.h"

#include "files/ConfigFileError.h"
#include "platform/ReadRegularFile.h"

namespace {
constexpr int endOfFile = 26;
} // namespace

TextFileReader::TextFileReader(const std::string& fileName) : name_(fileName) {
    platform::FileRead read = platform::ReadRegularFile(fileName, FileSizeLimit);
    if (!read.ok) {
        throw ConfigFileError(name_, 0, std::move(read.problem));
    }
    file_ = std::move(read.bytes);
    // Set only after file_ has its content, since the view points into it.
    pending_ = file_;
}

TextFileReader::TextFileReader(std::string name, std::string_view bytes)
    : name_(std::move(name)), pending_(bytes) {}

int TextFileReader::next(bool take) {
    if (ended_ || pending_.empty()) {
        ended_ = true;
        return -1;
    }
    // Unsigned, so that byte 0xFF reads as 255 and not as the end mark -1.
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
            // Only looks ahead: in CR CR LF the first CR is dropped and the second ends the line.
            if (next(false) == '\n') {
                next(true);
                break;
            }
            continue;
        }
        if (line.size() == LineLengthLimit) {
            Fail(platform::Problem(TReason::LineTooLong, {std::to_string(LineLengthLimit)}));
        }
        line += static_cast<char>(c);
    }
    return line;
}

void TextFileReader::Fail(platform::Problem reason) const {
    throw ConfigFileError(name_, lineNumber_, std::move(reason));
}
