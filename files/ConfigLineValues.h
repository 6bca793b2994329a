#pragma once

#include "files/TextFileReader.h"
#include "model/ReasonTexts.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// Reading the numbers of a config file's lines. A number is an optional sign
// and decimal digits within the 32-bit range, read the same under every
// locale. Blanks around it are not taken: the writer never puts any there,
// and a line edited by hand with a blank in it had better be reported (or
// fall back to its default) than be read as something nobody wrote.

// What a value is read from: the text after the line's first ':', or the
// whole line when it has none.
std::string_view TextAfterColon(std::string_view line);

enum class LinePart { Whole, AfterColon };

struct NumberRange {
    std::int32_t low = std::numeric_limits<std::int32_t>::min();
    std::int32_t high = std::numeric_limits<std::int32_t>::max();
    TReason outside; // the error of a number outside the range
};

// One line's number and where it came from.
struct LineNumber {
    std::int32_t value = 0;
    bool converted = false; // false: `value` is the fallback
    int line = 0;
    std::string text; // the text the number was read from
};

// Reads the next line's number; a line that does not convert stops the load
// unless `fallback` is given, and a number outside `range` always does.
LineNumber ReadNumberLine(TextFileReader& in, LinePart part, const NumberRange& range,
                          std::optional<std::int32_t> fallback = std::nullopt);
std::int32_t ReadNumber(TextFileReader& in, LinePart part, const NumberRange& range,
                        std::optional<std::int32_t> fallback = std::nullopt);
