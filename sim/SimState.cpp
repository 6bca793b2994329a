#include "sim/SimState.h"

#include "sim/Hex.h"
#include "sim/Unexpected.h"

#include <algorithm>
#include <charconv>
#include <chrono>

namespace sim {
namespace {

// ParseState wants this line to the letter, so changing it makes files written earlier unreadable.
constexpr std::string_view header = "velquin-sim state 1";

constexpr std::array<BufferFunction, 6> bufferFunctions = {BufferFunction::SendServiceBuffer,
                                                           BufferFunction::CheckServiceBuffer,
                                                           BufferFunction::CheckBulkBuffer,
                                                           BufferFunction::SendBulkBuffer,
                                                           BufferFunction::Store,
                                                           BufferFunction::Garble};

// Runs of spaces count as one, and no other character separates words. The words are views into
// `line` and must not outlive its text.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        // The last word has no space after it; find then gives npos, which min turns into the
        // line's end.
        const std::size_t end = std::min(line.find(' ', i), line.size());
        words.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

// The whole word must be the number and fit the type: for std::uint8_t, "255" is read, while
// "256", "12x" and "-1" give nothing.
template <typename Number> std::optional<Number> readNumber(std::string_view word) {
    Number value{};
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || error != std::errc{} || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

// Walks the file line by line; every line must be the one expected next.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}

    bool atEnd() {
        // More than a test: it marks the line that fault will name. With 7 lines taken it sets 8,
        // and 8 stays whether that line is then left unread or taken and found to have a bad
        // value.
        examined_ = line_ + 1;
        return position_ >= text_.size();
    }

    // The next line's words when its first word is `key`, else nothing
    // (and the line stays unread).
    std::optional<std::vector<std::string_view>> next(std::string_view key) {
        if (atEnd()) {
            return std::nullopt;
        }
        const std::size_t end = text_.find('\n', position_);
        if (end == std::string_view::npos) {
            return std::nullopt; // a last line without its end is a cut-off file
        }
        std::vector<std::string_view> words = splitWords(text_.substr(position_, end - position_));
        if (words.empty() || words.front() != key) {
            return std::nullopt;
        }
        // Moves on only after the key has matched, which lets ParseState try for a "fail" line and
        // leave any other line to the next reader.
        position_ = end + 1;
        ++line_;
        return words;
    }

    std::string fault(std::string_view expected) const {
        return "line " + std::to_string(examined_) + ": expected " + std::string(expected);
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
    int line_ = 0;     // lines taken so far
    int examined_ = 1; // the line last looked at, for the message
};

// A "key number" line into `field`; false, with `field` untouched, when the
// next line is not one.
template <typename Number>
bool readSetting(LineReader& reader, std::string_view key, Number& field) {
    const auto words = reader.next(key);
    // A line with the right key but a bad value has already been taken. That does no harm, as
    // ParseState gives up at once.
    const auto value = words && words->size() == 2 ? readNumber<Number>((*words)[1]) : std::nullopt;
    if (value) {
        field = *value;
    }
    return value.has_value();
}

ParsedState refused(const LineReader& reader, std::string_view expected) {
    return {std::nullopt, reader.fault(expected)};
}

std::optional<FailRule> readFailRule(const std::vector<std::string_view>& words) {
    if (words.size() != 5) {
        return std::nullopt;
    }
    const auto function = FunctionNamed(words[1]);
    const auto record = readNumber<int>(words[3]);
    const auto code = readNumber<std::uint8_t>(words[4]);
    if (!function || !record || !code) {
        return std::nullopt;
    }
    if (words[2] == "identify") {
        return *record == 0 && !IsStoreFault(*function)
                   ? std::optional(FailRule{*function, true, Table::Emat, 0, *code})
                   : std::nullopt;
    }
    const auto table = TableNamed(words[2]);
    if (!table || *record < 1 || *record > Shape(*table).records ||
        (IsStoreFault(*function) && *code != 0)) {
        return std::nullopt;
    }
    return FailRule{*function, false, *table, *record, *code};
}

bool readRecords(LineReader& reader, SimState& state, Table table) {
    const TableShape shape = Shape(table);
    for (int number = 1; number <= shape.records; ++number) {
        const auto words = reader.next(shape.name);
        // The numbers must run from 1 without gaps or repeats. A word that is no number reads as
        // nothing, which equals no record number, and FromHex refuses data of the wrong length.
        if (!words || words->size() != 3 || readNumber<int>((*words)[1]) != number ||
            !FromHex((*words)[2], state.Record(table, number))) {
            return false;
        }
    }
    return true;
}

} // namespace

// ParseState compares these texts to find duplicate rules, so different targets must give
// different texts.
std::string FailRule::Target() const {
    return identify ? "identify" : std::string(Shape(table).name) + ":" + std::to_string(record);
}

std::optional<Table> TableNamed(std::string_view name) {
    for (const Table table : {Table::Emat, Table::Material}) {
        if (Shape(table).name == name) {
            return table;
        }
    }
    return std::nullopt;
}

std::string_view FunctionName(BufferFunction function) {
    switch (function) {
    case BufferFunction::SendServiceBuffer:
        return "SendServiceBuffer";
    case BufferFunction::CheckServiceBuffer:
        return "CheckServiceBuffer";
    case BufferFunction::CheckBulkBuffer:
        return "CheckBulkBuffer";
    case BufferFunction::SendBulkBuffer:
        return "SendBulkBuffer";
    case BufferFunction::Store:
        return "store";
    case BufferFunction::Garble:
        return "garble";
    }
    ThrowUnexpected("no buffer function " + std::to_string(static_cast<int>(function)));
}

std::optional<BufferFunction> FunctionNamed(std::string_view name) {
    for (const BufferFunction function : bufferFunctions) {
        if (FunctionName(function) == name) {
            return function;
        }
    }
    return std::nullopt;
}

std::span<std::uint8_t> SimState::Record(Table table, int number) {
    const TableShape shape = Shape(table);
    // subspan does not check its bounds, so this test is what keeps a wrong number from reaching
    // outside the table.
    if (number < 1 || number > shape.records) {
        ThrowUnexpected(std::string(shape.name) + " record " + std::to_string(number));
    }
    std::span<std::uint8_t> memory =
        table == Table::Emat ? std::span<std::uint8_t>(ematMemory) : materialMemory;
    // Record 1 starts at offset 0 and record 3 at twice the record size. The span looks into this
    // state's own memory, so writing through it changes the state, and it must not outlive it.
    return memory.subspan(static_cast<std::size_t>(number - 1) * shape.recordSize,
                          shape.recordSize);
}

std::span<const std::uint8_t> SimState::Record(Table table, int number) const {
    // The cast only reuses the lookup above, which writes nothing, and the result is handed on as
    // read-only bytes.
    return const_cast<SimState*>(this)->Record(table, number);
}

std::uint64_t NextGeneration(std::uint64_t previous) {
    // The clock makes a generation that cannot repeat one handed out before
    // even when the previous one is unknown (a state started again).
    const auto now =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count());
    // Previous 500 with the clock at 900 gives 900; with the clock set back to 400 it gives 501. A
    // repeated generation would let a session opened before the change pass as current.
    return std::max(previous + 1, now);
}

std::string FormatState(const SimState& state) {
    std::string text;
    text += header;
    // Each piece up to write-reply begins by ending the line before it. From there on lines end
    // themselves, and the last one must, since LineReader takes a missing end for a cut-off file.
    text += "\nattached ";
    text += state.attached ? "yes" : "no";
    text += "\ngeneration " + std::to_string(state.generation);
    text += "\ntype " + std::to_string(state.type);
    text += "\nversions " + std::to_string(state.versions[0]) + " " +
            std::to_string(state.versions[1]) + " " + std::to_string(state.versions[2]);
    text += "\nlatency " + std::to_string(state.latencyMs);
    text += "\nwrite-reply " + std::to_string(state.writeReply) + "\n";
    for (const FailRule& rule : state.faults) {
        text += "fail " + std::string(FunctionName(rule.function)) + " " +
                std::string(rule.identify ? "identify" : Shape(rule.table).name) + " " +
                std::to_string(rule.record) + " " + std::to_string(rule.code) + "\n";
    }
    // The same table order as in ParseState, which reads the records strictly in turn.
    for (const Table table : {Table::Emat, Table::Material}) {
        const TableShape shape = Shape(table);
        for (int number = 1; number <= shape.records; ++number) {
            text += std::string(shape.name) + " " + std::to_string(number) + " " +
                    ToHex(state.Record(table, number)) + "\n";
        }
    }
    return text;
}

ParsedState ParseState(std::string_view text) {
    LineReader reader(text);
    SimState state;
    // splitWords forgives extra spaces, so the raw text is compared as well. A header line ending
    // in a carriage return is refused here.
    if (!reader.next("velquin-sim") || !text.starts_with(std::string(header) + "\n")) {
        return refused(reader, "the header \"" + std::string(header) + "\"");
    }
    const auto attached = reader.next("attached");
    if (!attached || attached->size() != 2 || ((*attached)[1] != "yes" && (*attached)[1] != "no")) {
        return refused(reader, "\"attached yes\" or \"attached no\"");
    }
    state.attached = (*attached)[1] == "yes";
    if (!readSetting(reader, "generation", state.generation)) {
        return refused(reader, "\"generation\" and a whole number");
    }
    if (!readSetting(reader, "type", state.type)) {
        return refused(reader, "\"type\" and a number 0 to 255");
    }
    const auto versions = reader.next("versions");
    // Left empty by a missing line, a wrong word count or a bad number alike, so one test below
    // covers all three.
    std::optional<std::uint8_t> major, minor, local;
    if (versions && versions->size() == 4) {
        major = readNumber<std::uint8_t>((*versions)[1]);
        minor = readNumber<std::uint8_t>((*versions)[2]);
        local = readNumber<std::uint8_t>((*versions)[3]);
    }
    if (!major || !minor || !local) {
        return refused(reader, "\"versions\" and three numbers 0 to 255");
    }
    state.versions = {*major, *minor, *local};
    // A latency over the limit has already reached `state` when it is refused, but `state` is
    // dropped with the refusal.
    if (!readSetting(reader, "latency", state.latencyMs) || state.latencyMs > MaxLatencyMs) {
        return refused(reader, "\"latency\" and milliseconds 0 to " + std::to_string(MaxLatencyMs));
    }
    if (!readSetting(reader, "write-reply", state.writeReply)) {
        return refused(reader, "\"write-reply\" and a number 0 to 255");
    }
    // Ends at the first line that is not a fault rule, which may be the very first one, and leaves
    // it for readRecords.
    while (const auto words = reader.next("fail")) {
        const auto rule = readFailRule(*words);
        if (!rule) {
            return refused(reader, "\"fail FUNCTION TABLE N CODE\"");
        }
        // The gauge answers with the first rule that matches, so a second one for the same
        // function and target could never take effect.
        if (std::any_of(state.faults.begin(), state.faults.end(), [&](const FailRule& r) {
                return r.function == rule->function && r.Target() == rule->Target();
            })) {
            return refused(reader, "each fault rule once");
        }
        state.faults.push_back(*rule);
    }
    for (const Table table : {Table::Emat, Table::Material}) {
        if (!readRecords(reader, state, table)) {
            const TableShape shape = Shape(table);
            return refused(reader, "all " + std::to_string(shape.records) + " \"" +
                                       std::string(shape.name) + " N HEX\" records in order, " +
                                       std::to_string(shape.recordSize * 2) + " hex digits each");
        }
    }
    // Even a blank line after the last record is refused.
    if (!reader.atEnd()) {
        return refused(reader, "the end of the file");
    }
    return {std::move(state), {}};
}

} // namespace sim
