/*
 * Turns one record into its lines of a config file and reads such lines back. A block is a heading
 * line, one line for each place of the name, then one keyed line for each value. The read
 * functions pass no key when they ask for a value, so the order of their reads must match the
 * order of the writes. Once a block is read, CheckParameters brings the record into range and
 * noteRepair records what could not be kept.
 */
#include "files/ConfigRecordText.h"

#include "files/ConfigLineValues.h"
#include "files/RecordFields.h"
#include "model/AnsiCase.h"
#include "model/ConfigsUtilsUnit.h"

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace {

const NumberRange nameCode{0, 255, TReason::NameCodeOutside};
// These bounds are what std::uint16_t holds, not the field's own range, which VelocityInRange
// tests after the read.
const NumberRange velocity{0, 65535, TReason::VelocityOutside};
// A value that reads as 1000 turns into 1.0, outside every field's range, so
// CheckParameters puts the field's default in its place.
constexpr std::int32_t unreadableScaled = 1000;

// Each character goes out as its code on a line without a key: 'A' becomes 65. The cast to
// std::uint8_t keeps codes above 127 positive, so byte 0xC0 is written as 192 and not as -64.
void writeName(std::string_view name, std::span<std::uint8_t> places, TextFileWriter& out) {
    const std::string padded = PaddedName(name, places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        places[i] = static_cast<std::uint8_t>(padded[i]);
        out.WriteLine("", places[i]);
    }
}

// Fields builds its table on the first call, so binding these references at program start does not
// depend on which source file is initialized first.
const auto& ematFields = FieldsOf<TEMATConfig>();
const auto& materialFields = FieldsOf<TMaterialConfig>();

// The key of a value's line, as the writer puts it before the value.
std::string lineKey(std::string_view fileKey) {
    return std::string(fileKey) + ":";
}

// Written so that what is written can be read back: the reader takes
// 32-bit numbers.
template <typename Field>
void writeScaled(const Field& field, double value, std::string_view what, TextFileWriter& out) {
    out.WriteLine(lineKey(field.fileKey),
                  ScaledRound(1000, value, std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max(), what));
}

// The places keep the codes as read, while the returned name is upper-cased: code 97 stays 97 in
// the bytes but gives 'A' in the name. Padding is not trimmed here.
std::string readName(std::span<std::uint8_t> places, TextFileReader& in) {
    std::string name;
    for (auto& place : places) {
        place = static_cast<std::uint8_t>(ReadNumber(in, LinePart::Whole, nameCode));
        name += static_cast<char>(place);
    }
    return AnsiUpperCase(name);
}

LineNumber readScaled(TextFileReader& in) {
    // The fallback equals a 1000 that really stands in the file; only `converted` tells the two
    // apart.
    return ReadNumberLine(in, LinePart::AfterColon, {}, unreadableScaled);
}

// Notes a value that its field could not keep: one that did not convert, or
// one that `kept` says the record's repair replaced.
void noteRepair(TValueRepairs* repairs, const LineNumber& read, bool kept, std::string_view field,
                std::int64_t used) {
    if (repairs != nullptr && (!read.converted || !kept)) {
        repairs->push_back({read.line, std::string(field), read.text, !read.converted, used});
    }
}

std::int64_t asWritten(double value) {
    // Puts a default into the file's unit for the repair note: 0.5 becomes 500.
    return ScaledRound(1000, value, 0, 1000000, "default");
}

} // namespace

void WriteToText(TEMATConfig& record, TextFileWriter& out) {
    out.WriteLine("EMAT_NAME ->");
    writeName(record.Name, std::span(record.NameBytes).first(TEMATConfig::NamePlaces), out);
    writeScaled(ematFields[DelayField], record.Delay, "EMAT Delay", out);
    writeScaled(ematFields[LowLimitField], record.LowLimit, "EMAT LowLimit", out);
    writeScaled(ematFields[StartGainField], record.StartGain, "EMAT StartGain", out);
}

void WriteToText(TMaterialConfig& record, TextFileWriter& out) {
    out.WriteLine("MATERIAL_NAME ->");
    writeName(record.Name, std::span(record.NameBytes).first(TMaterialConfig::NamePlaces), out);
    out.WriteLine(lineKey(materialFields[VelocityField].fileKey), record.Velocity);
    writeScaled(materialFields[VelocityInchField], record.VelocityInch, "material VelocityInch",
                out);
}

void ReadFromText(TEMATConfig& record, TextFileReader& in, TValueRepairs* repairs) {
    in.ReadLine();
    record.Name = readName(std::span(record.NameBytes).first(TEMATConfig::NamePlaces), in);
    const LineNumber delay = readScaled(in);
    const LineNumber lowLimit = readScaled(in);
    const LineNumber startGain = readScaled(in);
    record.Delay = delay.value / 1000.0;
    record.LowLimit = lowLimit.value / 1000.0;
    record.StartGain = startGain.value / 1000.0;
    record.Changed = true;
    record.CheckParameters();
    // The range tests take the values as read, because CheckParameters may already have put
    // defaults into the record's fields.
    noteRepair(repairs, delay, TEMATConfig::DelayInRange(delay.value / 1000.0),
               ematFields[DelayField].fileKey, asWritten(TEMATConfig::DelayDefault));
    noteRepair(repairs, lowLimit, TEMATConfig::LowLimitInRange(lowLimit.value / 1000.0),
               ematFields[LowLimitField].fileKey, asWritten(TEMATConfig::LowLimitDefault));
    noteRepair(repairs, startGain, TEMATConfig::StartGainInRange(startGain.value / 1000.0),
               ematFields[StartGainField].fileKey, asWritten(TEMATConfig::StartGainDefault));
}

void ReadFromText(TMaterialConfig& record, TextFileReader& in, TValueRepairs* repairs) {
    in.ReadLine();
    record.Name = readName(std::span(record.NameBytes).first(TMaterialConfig::NamePlaces), in);
    const LineNumber velocityLine = ReadNumberLine(in, LinePart::AfterColon, velocity, 0);
    record.Velocity = static_cast<std::uint16_t>(velocityLine.value);
    // This read also moves the reader past the line, without which the next record would start one
    // line too early.
    record.VelocityInch = readScaled(in).value / 1000.0;
    // Must be worked out before CheckParameters, which may replace the velocity it tests.
    const bool kept = TMaterialConfig::VelocityInRange(record.Velocity);
    record.CheckParameters();
    record.Changed = true;
    noteRepair(repairs, velocityLine, kept, materialFields[VelocityField].fileKey,
               TMaterialConfig::VelocityDefault);
}
