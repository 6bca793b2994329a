#pragma once

#include "model/MaterialConfigUnit.h"
#include "model/ProbeConfigUnit.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// The values of a record as the config files key them and as the command
// line shows, compares, exports and imports them, in one place for both kinds.
template <typename Record> struct TField {
    std::string_view key;     // JSON member and CSV column
    std::string_view fileKey; // the key of its line in a config file
    std::size_t title;        // message-table entry for its column title
    bool whole;               // an integer, not a decimal
    bool derived;             // computed from another field: not compared, not imported
    double low, high;         // its range, both ends included
    double (*get)(const Record&);
    std::string (*display)(const Record&); // the window's display form
    // Stores `text` (a point as decimal separator) when it reads and lies in
    // the range; false otherwise, leaving the record alone.
    bool (*set)(Record&, std::string_view text);
};

// The fields in the order their lines follow a record's name in a file.
enum TEMATField : std::size_t { DelayField, LowLimitField, StartGainField };
enum TMaterialField : std::size_t { VelocityField, VelocityInchField };

const std::array<TField<TEMATConfig>, 3>& Fields(const TEMATConfig*);
const std::array<TField<TMaterialConfig>, 2>& Fields(const TMaterialConfig*);

template <typename Record> const auto& FieldsOf() {
    return Fields(static_cast<const Record*>(nullptr));
}

// A field's value as the command line writes it: an integer or the shortest
// decimal that reads back the same, with a point.
template <typename Record> std::string ValueText(const TField<Record>& field, double value);

// The range of a field for messages, e.g. "0.44..0.74".
template <typename Record> std::string RangeText(const TField<Record>& field) {
    return ValueText(field, field.low) + ".." + ValueText(field, field.high);
}
