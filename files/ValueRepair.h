#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A value of a config file that a load could not keep as it stood: it did
// not read as a number, or lay outside its field's range, so the field's
// default took its place.
struct TValueRepair {
    int line = 0;           // its line in the file
    std::string field;      // the key the writer puts before it, e.g. EMAT_DELAY
    std::string text;       // what stood after the colon, Windows-1251
    bool notNumber = false; // true: not a number; false: out of range
    std::int64_t used = 0;  // the default put in its place, as the file writes it
};

using TValueRepairs = std::vector<TValueRepair>;
