#include "cli/Csv.h"

#include "cli/TerminalText.h"

platform::FileRead ReadCsvFile(const std::string& path) {
    return platform::ReadRegularFile(path, CsvFileSizeLimit);
}

namespace {

// A field as an error message quotes it: its first 40 characters only, made
// safe for a terminal, so that neither a huge cell nor a terminal control
// ends up whole in the message.
std::string quotedStart(std::string_view field) {
    std::size_t length = 0;
    for (int characters = 0; characters < 40 && length < field.size(); ++characters) {
        length += Utf8CharacterAt(field.substr(length)).length;
    }
    return "\"" + TerminalSafe(field.substr(0, length)) + (length < field.size() ? "...\"" : "\"");
}

} // namespace

std::string CsvField(std::string_view text) {
    const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted) {
        return std::string(text);
    }
    std::string field = "\"";
    for (const char c : text) {
        field += c;
        if (c == '"') {
            field += '"';
        }
    }
    field += '"';
    return field;
}

std::string CsvRecord(const std::vector<std::string>& fields) {
    // One empty field unquoted would be an empty line, which readers skip.
    if (fields.size() == 1 && fields[0].empty()) {
        return "\"\"\r\n";
    }
    std::string record;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        record += (i == 0 ? "" : ",") + CsvField(fields[i]);
    }
    return record + "\r\n";
}

CsvTable ParseCsv(std::string_view text) {
    CsvTable table;
    std::vector<std::string> row;
    std::string field;
    bool inQuotes = false;
    bool fieldWasQuoted = false;
    bool rowHasContent = false;
    std::size_t line = 1;
    std::size_t rowLine = 1;
    std::size_t fieldCharacters = 0; // UTF-8 characters: bytes that continue none
    auto endField = [&] {
        row.push_back(field);
        field.clear();
        fieldCharacters = 0;
        fieldWasQuoted = false;
    };
    auto add = [&](char c) {
        field += c;
        fieldCharacters += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
    };
    auto endRow = [&] {
        endField();
        if (rowHasContent || row.size() > 1 || !row.front().empty()) {
            table.rows.push_back(row);
            table.lines.push_back(rowLine);
        }
        row.clear();
        rowHasContent = false;
    };
    auto tooLong = [&] {
        // Continuation bytes alone count as no character: bounded by bytes too.
        if (fieldCharacters <= CsvFieldLengthLimit && field.size() <= 4 * CsvFieldLengthLimit) {
            return false;
        }
        table.error = "row " + std::to_string(table.rows.size() + 1) + ": a field longer than " +
                      std::to_string(CsvFieldLengthLimit) + " characters: " + quotedStart(field);
        return true;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (tooLong()) {
            return table;
        }
        if (inQuotes) {
            if (c != '"') {
                line += c == '\n' ? 1 : 0;
                add(c);
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                add('"');
                ++i;
            } else {
                inQuotes = false;
            }
            continue;
        }
        if (c == '"') {
            if (!field.empty() || fieldWasQuoted) {
                table.error = "row " + std::to_string(table.rows.size() + 1) +
                              ": a quote inside a field that does not start with one";
                return table;
            }
            inQuotes = true;
            fieldWasQuoted = true;
            rowHasContent = true;
        } else if (c == ',') {
            endField();
            rowHasContent = true;
        } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            if (c == '\r') {
                ++i;
            }
            endRow();
            rowLine = ++line;
        } else {
            if (fieldWasQuoted) {
                table.error = "row " + std::to_string(table.rows.size() + 1) +
                              ": text after the closing quote of a field";
                return table;
            }
            add(c);
        }
    }
    if (tooLong()) {
        return table;
    }
    if (inQuotes) {
        table.error = "row " + std::to_string(table.rows.size() + 1) + ": a quote is not closed";
        return table;
    }
    if (!row.empty() || !field.empty() || rowHasContent) {
        endRow();
    }
    return table;
}
