// What the state folder does with its files, the same on every system; the
// file operations below it are in StateFolderPosix.cpp and
// StateFolderWindows.cpp.
#include "sim/StateFolder.h"

#include "platform/ReadRegularFile.h"
#include "sim/FactoryMemory.h"
#include "sim/StateFiles.h"

#include <cstddef>
#include <utility>

namespace sim {
namespace {

// The whole file; nothing when it does not exist, `error` set when it
// cannot be read. Only a regular file of at most `limit` bytes is read, and
// never through a link planted in the folder.
std::optional<std::string> readWhole(const std::string& path, std::size_t limit,
                                     std::string& error) {
    platform::FileRead read = platform::ReadRegularFile(path, limit, platform::FinalLink::Refuse);
    if (!read.ok) {
        if (!read.missing) {
            error = path + ": " + read.problem.Text(TLanguage::English);
        }
        return std::nullopt;
    }
    return std::move(read.bytes);
}

// The last `count` whole lines of `text`; a line cut off by a crash is dropped.
std::vector<std::string> lastLines(const std::string& text, std::size_t count) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
    }
    if (lines.size() > count) {
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
    }
    return lines;
}

} // namespace

LoadedState StateFolder::Load() const {
    LoadedState loaded;
    const std::optional<std::string> text = readWhole(statePath(), StateSizeLimit, loaded.error);
    if (!loaded.error.empty()) {
        return loaded;
    }
    if (!text) {
        loaded.state = FactoryState();
        loaded.factory = true;
        return loaded;
    }
    ParsedState parsed = ParseState(*text);
    if (!parsed.state) {
        loaded.error = statePath() + ": " + parsed.error;
        return loaded;
    }
    loaded.state = std::move(parsed.state);
    return loaded;
}

std::string StateFolder::Save(const SimState& state) const {
    return files::ReplaceByNewFile(statePath(), FormatState(state));
}

std::string StateFolder::AppendTrace(const std::string& line) const {
    const std::string path = tracePath();
    std::uintmax_t size = 0;
    std::string error = files::AppendToFile(path, line + "\n", size);
    if (error.empty() && size > TraceTrimSize) {
        // Cut back to the calls ReadTrace shows, so the file stays small.
        const std::optional<std::string> text = readWhole(path, TraceSizeLimit, error);
        std::string kept;
        for (const std::string& call : lastLines(text.value_or(""), TraceCalls)) {
            kept += call + "\n";
        }
        error = files::ReplaceByNewFile(path, kept);
    }
    return error;
}

StateFolder::Trace StateFolder::ReadTrace() const {
    Trace trace;
    const std::optional<std::string> text = readWhole(tracePath(), TraceSizeLimit, trace.error);
    if (text) {
        trace.lines = lastLines(*text, TraceCalls);
    }
    return trace;
}

std::string StateFolder::ClearTrace() const {
    return files::ReplaceByNewFile(tracePath(), "");
}

} // namespace sim
