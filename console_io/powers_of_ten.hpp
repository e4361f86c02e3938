// The powers of ten that the conversions between singles and decimal text
// scale by, and the estimate of the decimal exponent of a power of two.
#pragma once

#include <cstdint>

namespace console_io {

// 10^n for n >= 1 by squaring over the bits of n, lowest first; each product is
// one rounded double operation, so the value carries exactly that rounding
// (exact up to n = 22, infinity from n = 309 on).
double power_of_ten(std::int32_t n);

// floor(E * log10(2)), the exponent of the largest power of ten not above
// 2^E, from one integer product and a shift. 19728 / 2^16 = 0.301025390625 is
// log10(2) = 0.30102999566... rounded down to 16 fraction bits; the error of
// 4.6e-6 per unit of E moves E * log10(2) past an integer only from |E| = 681
// on, where 2^681 lies just above 10^205 and 2^-681 just below 10^-205. So the
// estimate is exact for -680 <= E <= 680, which takes in every binary exponent
// of a single, -149 to 127, subnormals included. The shift of a negative
// product is arithmetic, which rounds towards minus infinity.
constexpr std::int32_t floor_log10_of_power_of_two(std::int32_t binary_exponent) {
    constexpr std::int32_t log10_of_2_in_16_bits = 19728;
    constexpr int fraction_bits = 16;
    return (binary_exponent * log10_of_2_in_16_bits) >> fraction_bits;
}

}  // namespace console_io
