#pragma once

#include <source_location>
#include <stdexcept>
#include <string>

// A value that does not fit the field it is laid out in. Nothing clamps or
// wraps; the message names where it happened, the field and the value.
class RangeError : public std::range_error {
public:
    RangeError(const std::string& what,
               std::source_location where = std::source_location::current());
};
