#include "model/FormatSettings.h"

namespace {
TFormatSettings currentUserSettings;
}

TFormatSettings UserFormatSettings() {
    return currentUserSettings;
}

void SetUserFormatSettings(const TFormatSettings& settings) {
    currentUserSettings = settings;
}
