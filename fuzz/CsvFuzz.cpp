// The CSV reader of ematcfg import on arbitrary bytes. Beyond not crashing,
// every input must keep the reader's promises: a line for each row, in
// order; an error safe to show on a terminal; no field past the length
// limit; and what was read writes out as CSV that reads back as the same
// rows. Every field is shown safely, as import's messages show it.

#include "cli/Csv.h"
#include "cli/TerminalText.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "broken promise: %s\n", promise);
        std::abort();
    }
}

// Nothing a terminal acts on: no byte below 0x20, no DEL, and nothing left
// to escape (TerminalSafe leaves its own output alone only when that is
// valid UTF-8 without a control).
bool safeToShow(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return TerminalSafe(text) == text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const CsvTable table = ParseCsv(text);
    require(table.rows.size() == table.lines.size(), "a line for every row");
    std::size_t lastLine = 0;
    for (const std::size_t line : table.lines) {
        require(line > lastLine, "rows start on lines in order");
        lastLine = line;
    }
    std::size_t lineBreaks = 0;
    for (const char c : text) {
        lineBreaks += c == '\n' ? 1 : 0;
    }
    require(lastLine <= lineBreaks + 1, "no row starts past the last line");
    require(safeToShow(table.error), "an error is safe to show");
    if (!table.error.empty()) {
        return 0;
    }

    std::string written;
    for (const auto& row : table.rows) {
        require(!row.empty(), "no row without a field");
        for (const std::string& field : row) {
            require(field.size() <= CsvFieldLengthLimit, "no field past the length limit");
            require(safeToShow(TerminalSafe(field)), "a field is shown safely");
        }
        written += CsvRecord(row);
    }
    const CsvTable again = ParseCsv(written);
    require(again.error.empty(), "what was read writes back as CSV that reads");
    require(again.rows == table.rows, "what was read writes back as the same rows");
    return 0;
}
