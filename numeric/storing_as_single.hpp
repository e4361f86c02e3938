// Storing a double-precision value as a single, as the iteration stores every
// quantity it names, and the hardware's arithmetic on doubles and on pairs of
// doubles that the stored values are computed with.
//
// The hardware is fast and gives the defined value of every expression whose
// result is not a NaN; the defined NaN operations of
// numeric/nan_propagating_arithmetic.hpp give the defined value of every
// expression, NaN or not, at the cost of a test per operation. An expression is
// therefore evaluated on the hardware first, and again with the defined NaN
// operations only when the hardware's value cannot be stored as it is.
#pragma once

#include <cmath>
#include <limits>

#include "numeric/double_pair.hpp"
#include "numeric/nan_propagating_arithmetic.hpp"
#include "numeric/single_precision.hpp"

namespace numeric {

// The hardware's own operations, on doubles and on pairs; the square root and
// the magnitude are taken only of pairs. Wherever their value is not a NaN it
// is the value that the defined NaN operations give.
struct HardwareOperations {
    template <typename Value>
    static Value add(const Value& left, const Value& right) {
        return left + right;
    }
    template <typename Value>
    static Value subtract(const Value& left, const Value& right) {
        return left - right;
    }
    template <typename Value>
    static Value multiply(const Value& left, const Value& right) {
        return left * right;
    }
    template <typename Value>
    static Value divide(const Value& left, const Value& right) {
        return left / right;
    }
    static DoublePair square_root(const DoublePair& value) { return numeric::square_root(value); }
    static DoublePair absolute(const DoublePair& value) { return numeric::absolute(value); }
};

// The largest finite single, as a double.
inline constexpr auto largest_single = static_cast<double>(std::numeric_limits<float>::max());

// Whether the hardware's value of an expression can be stored by a plain
// rounding to single: it is not a NaN, so no NaN arose on the way and it is the
// defined value, and it lies within the range of singles.
inline bool plainly_storable(double value) {
    return std::fabs(value) <= largest_single;
}

// The value that the iteration stores for an expression whose hardware value
// is `value`: rounded to single and widened back, as later expressions read it.
// Only a value that is not plainly storable, which is rare, is replaced by
// `defined_value()`, the expression evaluated with the defined NaNs and rounded
// with overflow to infinity. So each stored value costs one test, instead of
// one per operation and one more for the rounding.
//
// Every rounding of a double has its own test before it, and a pair is rounded
// as a pair: GCC 12 merges unguarded roundings of neighbouring doubles into
// vector instructions and then drops the rounding.
//
// Always inlined, with the next one: the test and the rounding are a few
// instructions, and GCC at -O2 leaves a stored sum's expression out of line,
// its operands spilled around a call on the chain of dependent additions.
template <typename DefinedValue>
[[gnu::always_inline]] inline double stored(double value, const DefinedValue& defined_value) {
    if (plainly_storable(value)) [[likely]] {
        return static_cast<float>(value);
    }
    return to_double(to_single(defined_value()));
}

// The same for `expression`, a callable that takes the operations to evaluate
// it with.
template <typename Expression>
[[gnu::always_inline]] inline double stored(const Expression& expression) {
    return stored(expression(HardwareOperations{}),
                  [&] { return expression(nan_propagating::DefinedNanOperations{}); });
}

}  // namespace numeric
