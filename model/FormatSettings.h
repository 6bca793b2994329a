#pragma once

// The part of the user's number format that the configuration records use.
// The program reads the user's format once at start and hands it to every
// table it makes; a record made without one uses the point, the format of
// config files and of the command line.
struct TFormatSettings {
    char DecimalSeparator = '.';
};
