#pragma once

#include <cstdint>
#include <limits>

// Products of the configuration values are formed in 80-bit extended
// precision; the build refuses targets where long double is anything else.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "long double must be the 80-bit extended type");

// Nearest integer, an exact half going to the even neighbour, whatever the
// floating-point environment's rounding mode. The caller keeps |x| < 2^62.
inline std::int64_t RoundHalfEven(Extended x) {
    // floor is exact for extended values of this size, and so is x - floor.
    Extended whole = static_cast<Extended>(static_cast<std::int64_t>(x));
    if (whole > x) {
        whole -= 1;
    }
    const Extended fraction = x - whole;
    auto result = static_cast<std::int64_t>(whole);
    if (fraction > 0.5L || (fraction == 0.5L && (result & 1) != 0)) {
        ++result;
    }
    return result;
}
