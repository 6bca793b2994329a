/*
 * Lays out a table in two passes: the first finds the widest cell of each column, the second pads
 * the cells to those widths and joins them. Rows may differ in length.
 */
#include "cli/TextTable.h"

#include <algorithm>

namespace {

// The display width of UTF-8 text: one column a character.
std::size_t columns(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char ch) {
        // Skips continuation bytes (10xxxxxx), so a two-byte letter counts once.
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

std::string padded(const std::string& utf8, std::size_t width, bool left) {
    const std::size_t have = columns(utf8);
    const std::string blanks(width > have ? width - have : 0, ' ');
    return left ? utf8 + blanks : blanks + utf8;
}

} // namespace

std::string AlignedRows(const std::vector<std::vector<std::string>>& rows,
                        const std::vector<bool>& leftColumns) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (std::size_t i = 0; i < row.size(); ++i) {
            widths[i] = std::max(widths[i], columns(row[i]));
        }
    }
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Columns past the end of `leftColumns` are right-aligned.
            const bool left = i < leftColumns.size() && leftColumns[i];
            line += (i == 0 ? "" : "  ") + padded(row[i], widths[i], left);
        }
        // For a line of blanks only, npos + 1 wraps to 0 and the whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    return text;
}
