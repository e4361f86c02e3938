// Storing a double-precision result as a single-precision real.
#pragma once

#include <cmath>
#include <limits>

namespace console_io {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "the programs' arithmetic is IEEE 754 single and double precision");

// The IEEE narrowing of a double to a single: rounded to nearest with ties to
// even, subnormals rounded, and values beyond the single range an infinity of
// their sign. The overflow is handled here because C++ leaves the conversion of
// an out-of-range value undefined.
inline float to_single(double value) {
    // Halfway between the largest single, (2 - 2^-23) * 2^127, and 2^128:
    // from here on the nearest single, ties going to the even one, is infinity.
    constexpr double overflow_threshold = 0x1.ffffffp127;
    if (std::fabs(value) >= overflow_threshold) {
        constexpr float infinity = std::numeric_limits<float>::infinity();
        return value > 0 ? infinity : -infinity;
    }
    return static_cast<float>(value);
}

}  // namespace console_io
