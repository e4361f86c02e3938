// Storing a double-precision result as a single-precision real, and widening
// a single to a double.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace numeric {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "the programs' arithmetic is IEEE 754 single and double precision");

// A NaN converted between single and double as x86 and ARM processors convert
// it: quiet, with its sign, and with the top payload bits that both formats
// hold. Done on the bits, because WebAssembly leaves the sign and payload of a
// converted NaN to the engine.
inline float nan_to_single(double nan) {
    const auto bits = std::bit_cast<std::uint64_t>(nan);
    const auto sign = static_cast<std::uint32_t>(bits >> 63) << 31;
    const auto payload = static_cast<std::uint32_t>(bits >> 29) & 0x003F'FFFFu;
    return std::bit_cast<float>(sign | 0x7FC0'0000u | payload);
}

inline double nan_to_double(float nan) {
    const auto bits = std::bit_cast<std::uint32_t>(nan);
    const std::uint64_t sign = std::uint64_t{bits >> 31} << 63;
    const std::uint64_t payload = std::uint64_t{bits & 0x003F'FFFFu} << 29;
    return std::bit_cast<double>(sign | 0x7FF8'0000'0000'0000u | payload);
}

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
    if (std::isnan(value)) [[unlikely]] {
        return nan_to_single(value);
    }
    return static_cast<float>(value);
}

// The exact widening of a single to a double, a NaN as `nan_to_double` makes it.
inline double to_double(float value) {
    if (std::isnan(value)) [[unlikely]] {
        return nan_to_double(value);
    }
    return static_cast<double>(value);
}

}  // namespace numeric
