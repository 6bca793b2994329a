#pragma once

#include "files/RecordFields.h"
#include "model/DisplayForms.h"
#include "session/Outcome.h"

// The box of a value `field` refused for `record`: the field's own text and
// its range in the record's number format.
template <typename Record>
TOutcome ValueRefusal(const TField<Record>& field, const Record& record) {
    TOutcome refused = TOutcome::Failure(ParameterInputErrorCaption, field.inputError);
    const char separator = record.FormatSettings.DecimalSeparator;
    refused.range = {FormatFixed(field.low, field.rangeDecimals, separator),
                     FormatFixed(field.high, field.rangeDecimals, separator)};
    return refused;
}
