/*
 * Takes one line from the reader, picks out its number text, converts it and checks its range.
 */
#include "files/ConfigLineValues.h"

#include "files/ConfigFileError.h"
#include "model/ConfigsUtilsUnit.h"

#include <string>

std::string_view TextAfterColon(std::string_view line) {
    // Only the first colon counts: "a:b:c" gives "b:c".
    const auto colon = line.find(':');
    return colon == std::string_view::npos ? line : line.substr(colon + 1);
}

LineNumber ReadNumberLine(TextFileReader& in, LinePart part, const NumberRange& range,
                          std::optional<std::int32_t> fallback) {
    // `text` is a view into this string, so the string has to outlive it.
    const std::string line = in.ReadLine();
    const std::string_view text = part == LinePart::AfterColon ? TextAfterColon(line) : line;
    const std::optional<std::int32_t> read = TextToInteger(text);
    // Relies on Fail not returning, since an empty fallback would be dereferenced next.
    if (!read && !fallback) {
        in.Fail(platform::Problem(TReason::NotAWholeNumber, {QuotedFileText(text)}));
    }
    const std::int32_t value = read ? *read : *fallback;
    // A fallback is held to the range too.
    if (value < range.low || value > range.high) {
        in.Fail(platform::Problem(range.outside, {QuotedFileText(text), std::to_string(range.low),
                                                  std::to_string(range.high)}));
    }
    return {value, read.has_value(), in.LineNumber(), std::string(text)};
}

std::int32_t ReadNumber(TextFileReader& in, LinePart part, const NumberRange& range,
                        std::optional<std::int32_t> fallback) {
    return ReadNumberLine(in, part, range, fallback).value;
}
