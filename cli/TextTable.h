#pragma once

#include <string>
#include <string_view>
#include <vector>

// Rows of UTF-8 cells as aligned text for a terminal: names left, numbers
// right, two blanks between columns, no blanks at the ends of lines.
// `leftColumns` says which columns are left-aligned.
std::string AlignedRows(const std::vector<std::vector<std::string>>& rows,
                        const std::vector<bool>& leftColumns);
