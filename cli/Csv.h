#pragma once

#include <string>
#include <string_view>
#include <vector>

// RFC 4180 comma-separated values: fields with a comma, a quote, a line break
// or a leading or trailing space are quoted, quotes inside doubled; records
// end with CR LF.
std::string CsvField(std::string_view text);
std::string CsvRecord(const std::vector<std::string>& fields);

struct CsvTable {
    std::vector<std::vector<std::string>> rows; // the header row first
    std::string error;                          // empty when the text parsed
};

// Reads CSV text with CR LF or LF line ends; a last line break is optional
// and empty lines are skipped. A stray quote is an error naming its row.
CsvTable ParseCsv(std::string_view text);
