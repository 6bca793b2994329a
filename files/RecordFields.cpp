#include "files/RecordFields.h"

#include "model/ConfigsUtilsUnit.h"
#include "model/DisplayForms.h"
#include "model/StringsConst.h"

namespace {

const TFormatSettings point{'.'};

template <double TEMATConfig::*member, bool (*inRange)(double)>
bool setEMATValue(TEMATConfig& record, std::string_view text) {
    double value = 0;
    if (!TryTextToFloat(value, text, point) || !inRange(value)) {
        return false;
    }
    record.*member = value;
    return true;
}

bool setVelocity(TMaterialConfig& record, std::string_view text) {
    const std::optional<std::int32_t> value = TextToInteger(text);
    if (!value || *value < TMaterialConfig::VelocityLow || *value > TMaterialConfig::VelocityHigh) {
        return false;
    }
    record.Velocity = static_cast<std::uint16_t>(*value);
    record.VelocityInch = VelocityInchFromVelocity(record.Velocity);
    return true;
}

bool ignoreDerived(TMaterialConfig&, std::string_view) {
    return true;
}

std::string lowLimitText(const TEMATConfig& record) {
    return FormatFixed(record.LowLimit, 3, record.FormatSettings.DecimalSeparator);
}

} // namespace

const std::array<TField<TEMATConfig>, 3>& Fields(const TEMATConfig*) {
    static const std::array<TField<TEMATConfig>, 3> fields{{
        {"delay", "EMAT_DELAY", DelayTitle, false, false, TEMATConfig::DelayLow,
         TEMATConfig::DelayHigh, [](const TEMATConfig& r) { return r.Delay; }, &DelayText,
         &setEMATValue<&TEMATConfig::Delay, &TEMATConfig::DelayInRange>},
        {"low_limit", "EMAT_LOW_LIMIT", LowLimitTitle, false, false, TEMATConfig::LowLimitLow,
         TEMATConfig::LowLimitHigh, [](const TEMATConfig& r) { return r.LowLimit; }, &lowLimitText,
         &setEMATValue<&TEMATConfig::LowLimit, &TEMATConfig::LowLimitInRange>},
        {"start_gain", "EMAT_STARTING_GAIN", StartGainTitle, false, false,
         TEMATConfig::StartGainLow, TEMATConfig::StartGainHigh,
         [](const TEMATConfig& r) { return r.StartGain; }, &StartGainText,
         &setEMATValue<&TEMATConfig::StartGain, &TEMATConfig::StartGainInRange>},
    }};
    return fields;
}

const std::array<TField<TMaterialConfig>, 2>& Fields(const TMaterialConfig*) {
    static const std::array<TField<TMaterialConfig>, 2> fields{{
        {"velocity", "US_VELOCITY", VelocityTitle, true, false, TMaterialConfig::VelocityLow,
         TMaterialConfig::VelocityHigh,
         [](const TMaterialConfig& r) { return static_cast<double>(r.Velocity); }, &VelocityText,
         &setVelocity},
        {"velocity_inch", "US_VELOCITY_INCH", VelocityInchTitle, false, true,
         TMaterialConfig::VelocityInchLow, TMaterialConfig::VelocityInchHigh,
         [](const TMaterialConfig& r) { return r.VelocityInch; }, &VelocityInchText,
         &ignoreDerived},
    }};
    return fields;
}

template <typename Record> std::string ValueText(const TField<Record>& field, double value) {
    return field.whole ? std::to_string(static_cast<long long>(value)) : ShortestDouble(value);
}

template std::string ValueText(const TField<TEMATConfig>&, double);
template std::string ValueText(const TField<TMaterialConfig>&, double);
