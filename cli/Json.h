#pragma once

#include <string>
#include <string_view>

// A JSON string literal of UTF-8 text, control characters escaped.
std::string JsonString(std::string_view utf8);
// The shortest decimal text that reads back as the same double, with a
// point and always with a fraction or exponent, as in 40.0.
std::string JsonDouble(double value);
