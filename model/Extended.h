#pragma once

#include "model/X87Precision.h"

#include <cfloat>
#include <cstdint>
#include <limits>

// Products of the configuration values are formed in 80-bit extended
// precision; the build refuses targets where long double is anything else.
// Every step on Extended values runs inside an X87PrecisionScope, so that
// they are 64-bit results whatever precision the process runs at.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "long double must be the 80-bit extended type");

// double arithmetic must be double arithmetic: on 32-bit x86 without SSE2
// GCC keeps double intermediates at extended precision, so that 740 / 1000.0
// compared with 0.74 is out of range while the same quotient stored is not.
// ExtendedPrecision.cmake builds such targets with -msse2 -mfpmath=sse.
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "double expressions are evaluated with excess precision: build with -msse2 -mfpmath=sse"
#endif

// Nearest integer, an exact half going to the even neighbour, whatever the
// floating-point environment's rounding mode. The caller keeps |x| < 2^62
// and holds an X87PrecisionScope.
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
