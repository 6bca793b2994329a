#include "files/ConfigRecordText.h"

#include "files/ConfigLineValues.h"
#include "model/AnsiCase.h"
#include "model/ConfigsUtilsUnit.h"

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace {

const NumberRange nameCode{0, 255, "a name code"};
const NumberRange velocity{0, 65535, "a velocity"};
// A value that reads as 1000 turns into 1.0, outside every field's range, so
// CheckParameters puts the field's default in its place.
constexpr std::int32_t unreadableScaled = 1000;

void writeName(std::string_view name, std::span<std::uint8_t> places, TextFileWriter& out) {
    const std::string padded = PaddedName(name, places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        places[i] = static_cast<std::uint8_t>(padded[i]);
        out.WriteLine("", places[i]);
    }
}

// Written so that what is written can be read back: the reader takes
// 32-bit numbers.
void writeScaled(std::string_view key, double value, std::string_view field, TextFileWriter& out) {
    out.WriteLine(key, ScaledRound(1000, value, std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max(), field));
}

std::string readName(std::span<std::uint8_t> places, TextFileReader& in) {
    std::string name;
    for (auto& place : places) {
        place = static_cast<std::uint8_t>(ReadNumber(in, LinePart::Whole, nameCode));
        name += static_cast<char>(place);
    }
    return AnsiUpperCase(name);
}

double readScaled(TextFileReader& in) {
    return ReadNumber(in, LinePart::AfterColon, {}, unreadableScaled) / 1000.0;
}

} // namespace

void WriteToText(TEMATConfig& record, TextFileWriter& out) {
    out.WriteLine("EMAT_NAME ->");
    writeName(record.Name, std::span(record.NameBytes).first(TEMATConfig::NamePlaces), out);
    writeScaled("EMAT_DELAY:", record.Delay, "EMAT Delay", out);
    writeScaled("EMAT_LOW_LIMIT:", record.LowLimit, "EMAT LowLimit", out);
    writeScaled("EMAT_STARTING_GAIN:", record.StartGain, "EMAT StartGain", out);
}

void WriteToText(TMaterialConfig& record, TextFileWriter& out) {
    out.WriteLine("MATERIAL_NAME ->");
    writeName(record.Name, std::span(record.NameBytes).first(TMaterialConfig::NamePlaces), out);
    out.WriteLine("US_VELOCITY:", record.Velocity);
    writeScaled("US_VELOCITY_INCH:", record.VelocityInch, "material VelocityInch", out);
}

void ReadFromText(TEMATConfig& record, TextFileReader& in) {
    in.ReadLine();
    record.Name = readName(std::span(record.NameBytes).first(TEMATConfig::NamePlaces), in);
    record.Delay = readScaled(in);
    record.LowLimit = readScaled(in);
    record.StartGain = readScaled(in);
    record.Changed = true;
    record.CheckParameters();
}

void ReadFromText(TMaterialConfig& record, TextFileReader& in) {
    in.ReadLine();
    record.Name = readName(std::span(record.NameBytes).first(TMaterialConfig::NamePlaces), in);
    record.Velocity = static_cast<std::uint16_t>(ReadNumber(in, LinePart::AfterColon, velocity, 0));
    record.VelocityInch = readScaled(in);
    record.CheckParameters();
    record.Changed = true;
}
