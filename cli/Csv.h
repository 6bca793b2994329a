#pragma once

#include "platform/ReadRegularFile.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// No real table's CSV comes near these: a full material table is a few KB and
// no field of it is longer than a few dozen characters.
constexpr std::size_t CsvFileSizeLimit = 1024 * 1024;
constexpr std::size_t CsvFieldLengthLimit = 256;

// The CSV file at `path`, read whole when it is a regular file of at most
// CsvFileSizeLimit bytes; else the reason without the path.
platform::FileRead ReadCsvFile(const std::string& path);

// RFC 4180 comma-separated values: fields with a comma, a quote, a line break
// or a leading or trailing space are quoted, quotes inside doubled; records
// end with CR LF. A record of one empty field is written as "", not as the
// empty line readers skip.
std::string CsvField(std::string_view text);
std::string CsvRecord(const std::vector<std::string>& fields);

struct CsvTable {
    std::vector<std::vector<std::string>> rows; // the header row first
    std::vector<std::size_t> lines;             // the line each row starts on, from 1
    std::string error;                          // empty when the text parsed
};

// Reads CSV text with CR LF or LF line ends; a last line break is optional
// and empty lines are skipped. A stray quote, or a field longer than
// CsvFieldLengthLimit characters (UTF-8 ones, or four times as many bytes
// that are not UTF-8), is an error naming its row; the error quotes the long
// field's start made safe for a terminal (TerminalSafe).
CsvTable ParseCsv(std::string_view text);
