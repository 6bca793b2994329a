#pragma once

// The part of the user's number format that the configuration records use.
struct TFormatSettings {
    char DecimalSeparator = '.';
};

// The format that records take when they are created. The program sets it
// once at start from the user's locale; until then it is the point.
TFormatSettings UserFormatSettings();
void SetUserFormatSettings(const TFormatSettings& settings);
