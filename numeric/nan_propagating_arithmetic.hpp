// Double-precision arithmetic whose NaN results are the same on every processor.
//
// Processors agree on every result that is not a NaN, but not on NaNs: the NaN
// made by an invalid operation (0/0, inf - inf, 0 * inf, inf / inf, the root of
// a negative number) has its sign bit set on x86 and clear on ARM, and where
// both operands are NaNs the processor passes on the one in a given register,
// while the compiler is free to swap the operands of + and *. Each operation
// below therefore runs on the hardware and, only when the result is a NaN,
// replaces it by the NaN this system defines:
//
// - the left operand's NaN, as the expression is written, if it is a NaN;
// - else the right operand's NaN;
// - else, for an invalid operation, the default NaN with its sign bit set.
//
// A NaN passed on keeps its sign and payload and is made quiet, as the hardware
// does. Only the absolute value (std::fabs) clears the sign of a NaN.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "numeric/square_root.hpp"

namespace numeric::nan_propagating {

// Quiet, no payload, sign bit set: 0xFFC00000 once stored as a single.
inline constexpr std::uint64_t default_nan_bits = 0xFFF8'0000'0000'0000;
inline constexpr std::uint64_t quiet_bit = 0x0008'0000'0000'0000;

inline double quieted(double nan) {
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(nan) | quiet_bit);
}

// The NaN that an operation on `left` and `right` gives.
inline double nan_result(double left, double right) {
    if (std::isnan(left)) {
        return quieted(left);
    }
    if (std::isnan(right)) {
        return quieted(right);
    }
    return std::bit_cast<double>(default_nan_bits);
}

// The hardware `result` of an operation on `left` and `right`, its NaN replaced
// by the defined one. The test is one comparison, and a NaN is rare.
inline double with_defined_nan(double result, double left, double right) {
    if (std::isnan(result)) [[unlikely]] {
        return nan_result(left, right);
    }
    return result;
}

inline double add(double left, double right) {
    return with_defined_nan(left + right, left, right);
}

inline double subtract(double left, double right) {
    return with_defined_nan(left - right, left, right);
}

inline double multiply(double left, double right) {
    return with_defined_nan(left * right, left, right);
}

inline double divide(double left, double right) {
    return with_defined_nan(left / right, left, right);
}

inline double square_root(double value) {
    return with_defined_nan(numeric::square_root(value), value, value);
}

// The operations above as one argument, for an expression that is written once
// and evaluated either with them or with the hardware's own.
struct DefinedNanOperations {
    static double add(double left, double right) { return nan_propagating::add(left, right); }
    static double subtract(double left, double right) {
        return nan_propagating::subtract(left, right);
    }
    static double multiply(double left, double right) {
        return nan_propagating::multiply(left, right);
    }
    static double divide(double left, double right) { return nan_propagating::divide(left, right); }
    static double square_root(double value) { return nan_propagating::square_root(value); }
    static double absolute(double value) { return std::fabs(value); }
};

}  // namespace numeric::nan_propagating
