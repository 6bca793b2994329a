// The folders named by the dynamic loader's configuration (ld.so.conf),
// from which ldconfig builds the cache the loader asks for a bare name.
#include "platform/DynamicLibrary.h"
#include "platform/ReadRegularFile.h"

#include <algorithm>
#include <cctype>
#include <glob.h>

namespace platform {
namespace {

// Bounds, so that a configuration that includes itself, or one huge or
// strange, costs little and never waits: include depth, files read, the
// size of each, folders kept.
constexpr int deepestInclude = 8;
constexpr std::size_t mostFiles = 128;
constexpr std::size_t largestFile = 64 * 1024;
constexpr std::size_t mostFolders = 256;

struct Reading {
    std::vector<std::string> folders;
    std::size_t files = 0;
};

bool blank(char c) {
    return c == ' ' || c == '\t';
}

std::string folderOf(const std::string& file) {
    const auto slash = file.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : file.substr(0, slash);
}

void readConfig(const std::string& file, int depth, Reading& reading);

// An include names one or more patterns; a relative one is taken from the
// including file's folder, as ldconfig does.
void include(const std::string& including, std::string pattern, int depth, Reading& reading) {
    if (!pattern.starts_with('/')) {
        pattern = folderOf(including) + "/" + pattern;
    }
    glob_t found{};
    if (::glob(pattern.c_str(), 0, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc; ++i) {
            readConfig(found.gl_pathv[i], depth + 1, reading);
        }
    }
    ::globfree(&found);
}

void readConfig(const std::string& file, int depth, Reading& reading) {
    if (depth > deepestInclude || reading.files >= mostFiles) {
        return;
    }
    ++reading.files;
    const FileRead read = ReadRegularFile(file, largestFile);
    if (!read.ok) {
        return; // missing, unreadable, a pipe or too large: nothing from it
    }
    std::size_t start = 0;
    while (start < read.bytes.size()) {
        const std::size_t end = std::min(read.bytes.find('\n', start), read.bytes.size());
        std::string line = read.bytes.substr(start, end - start);
        start = end + 1;
        line.erase(std::min(line.find('#'), line.size()));
        const auto first = std::find_if_not(line.begin(), line.end(), [](char c) {
            return std::isspace(static_cast<unsigned char>(c)) != 0;
        });
        line.erase(line.begin(), first);
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())) != 0) {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        if (line.size() > 7 && line.starts_with("include") && blank(line[7])) {
            std::size_t at = 8;
            while (at < line.size()) {
                const std::size_t next = std::min(line.find_first_of(" \t", at), line.size());
                if (next > at) {
                    include(file, line.substr(at, next - at), depth, reading);
                }
                at = next + 1;
            }
            continue;
        }
        while (line.size() > 1 && line.back() == '/') {
            line.pop_back();
        }
        // Only absolute folders: a relative one (or an old "hwcap" line) is
        // no folder the loader would search.
        if (line.starts_with('/') && reading.folders.size() < mostFolders &&
            std::find(reading.folders.begin(), reading.folders.end(), line) ==
                reading.folders.end()) {
            reading.folders.push_back(line);
        }
    }
}

} // namespace

std::vector<std::string> LoaderConfigFolders(const std::string& file) {
    Reading reading;
    readConfig(file, 0, reading);
    return reading.folders;
}

} // namespace platform
