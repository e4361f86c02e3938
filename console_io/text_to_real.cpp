#include "console_io/decimal_conversion.hpp"

#include <algorithm>
#include <bit>
#include <limits>

#include "console_io/decimal_text_cursor.hpp"
#include "console_io/powers_of_ten.hpp"
#include "numeric/single_precision.hpp"

namespace console_io {
namespace {

using numeric::to_single;

// Takes a digit into the accumulator when the result stays within 2^64 - 1.
// That maximum is 10 * `largest_tenth` + 5: below `largest_tenth` every digit
// fits, at it the digits 0 to 5, above it none. Comparing with one constant
// keeps a division off the path of every digit.
bool take_digit(std::uint64_t& accumulator, int digit) {
    constexpr std::uint64_t largest_tenth = std::numeric_limits<std::uint64_t>::max() / 10;
    const auto value = static_cast<std::uint64_t>(digit);
    if (accumulator > largest_tenth || (accumulator == largest_tenth && value > 5)) {
        return false;
    }
    accumulator = accumulator * 10 + value;
    return true;
}

// The decimal digits of a value: the integer N of the significant digits kept,
// and the shift s, the power of ten that N is to be scaled by.
struct DigitInteger {
    std::uint64_t digits = 0;
    std::int64_t shift = 0;
};

DigitInteger read_digit_integer(TextCursor& cursor) {
    DigitInteger result;
    for (; cursor.current_is_digit(); cursor.advance()) {
        if (!take_digit(result.digits, cursor.current_digit())) {
            ++result.shift;
        }
    }
    if (cursor.current() != '.') {
        return result;
    }
    cursor.advance();
    // Zeros after the point count only when a non-zero digit follows them, so
    // that trailing zeros cost nothing and never push digits out. Holding a
    // zero back until such a digit comes would try the same digits on the same
    // accumulator in the same order as trying it at once; so every digit is
    // tried as it comes, and the result is the state after the last non-zero
    // digit. That state is kept by selection rather than by a branch on each
    // digit, since where the zeros fall is not predictable.
    DigitInteger through_last_nonzero = result;
    for (; cursor.current_is_digit(); cursor.advance()) {
        const int digit = cursor.current_digit();
        if (take_digit(result.digits, digit)) {
            --result.shift;
        }
        const bool nonzero = digit != 0;
        through_last_nonzero.digits = nonzero ? result.digits : through_last_nonzero.digits;
        through_last_nonzero.shift = nonzero ? result.shift : through_last_nonzero.shift;
    }
    return through_last_nonzero;
}

// The exponent after the digits: an optional letter E or D (either case), an
// optional sign, then digits. A sign alone also starts it. An exponent too large
// for any value saturates at `exponent_limit` instead of wrapping.
//
// The digits are scaled by 10 to the power of the exponent plus the digit
// shift, and the digit shift counts one for each digit dropped before the
// point or taken after it, so its magnitude is at most the number of digits.
// From a power of 309 on every power of ten is infinite: the value is an
// infinity, or a zero for a negative power. So any exponent beyond 2^40
// (about 1.1e12) gives what 2^40 gives, for every text of fewer than
// 2^40 - 309 digits. And 2^40 leaves headroom: ten times the exponent plus a
// digit stays below 2^44, and the exponent plus the digit shift stays within
// 64 bits for any text of fewer than 2^63 - 2^40 digits, far more bytes than
// a 64-bit processor of today can address (2^57 at the most).
constexpr std::int64_t exponent_limit = std::int64_t{1} << 40;

std::int64_t read_exponent(TextCursor& cursor) {
    const char letter = cursor.current();
    if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
        cursor.advance();
    }
    const bool negative = read_sign(cursor);
    std::int64_t exponent = 0;
    for (; cursor.current_is_digit(); cursor.advance()) {
        exponent = std::min(exponent * 10 + cursor.current_digit(), exponent_limit);
    }
    return negative ? -exponent : exponent;
}

// N as a double, chopped: the bits below its 53 leading bits are discarded.
double chop_to_double(std::uint64_t digits) {
    constexpr int significand_bits = 53;
    // The usual case first, converted as a signed value, which needs no
    // correction for the top bit.
    if ((digits >> significand_bits) == 0) {
        return static_cast<double>(static_cast<std::int64_t>(digits));  // exact
    }
    const int dropped = static_cast<int>(std::bit_width(digits)) - significand_bits;
    digits = (digits >> dropped) << dropped;
    return static_cast<double>(digits);  // exact: at most 53 significant bits
}

}  // namespace

float text_to_real(std::string_view text) {
    TextCursor cursor{text};
    while (cursor.current() == ' ' || cursor.current() == '\t') {
        cursor.advance();
    }
    const bool negative = read_sign(cursor);
    const char first = cursor.current();
    if (first == 'I' || first == 'i') {
        constexpr float infinity = std::numeric_limits<float>::infinity();
        return negative ? -infinity : infinity;
    }
    if (first == 'N' || first == 'n') {
        return std::bit_cast<float>(negative ? 0xFFFFFFFFu : 0x7FFFFFFFu);
    }
    const DigitInteger digit_integer = read_digit_integer(cursor);
    const std::int64_t shift = read_exponent(cursor) + digit_integer.shift;

    double result = 0.0;
    // All digits zero: a zero whatever the shift (never 0 times infinity).
    if (digit_integer.digits != 0) {
        result = chop_to_double(digit_integer.digits);
        // Shifts beyond the 32-bit range saturate; from 309 on the power is
        // infinite anyway.
        const auto power = static_cast<std::int32_t>(std::min<std::int64_t>(
            shift < 0 ? -shift : shift, std::numeric_limits<std::int32_t>::max()));
        if (shift > 0) {
            result = result * power_of_ten(power);
        } else if (shift < 0) {
            result = result / power_of_ten(power);
        }
    }
    // The sign bit set without a branch, since which sign comes is not
    // predictable; the result so far is never negative and never a NaN, so
    // setting the bit is the negation.
    const std::uint64_t sign_bit = std::uint64_t{negative} << 63;
    result = std::bit_cast<double>(std::bit_cast<std::uint64_t>(result) | sign_bit);
    return to_single(result);
}

}  // namespace console_io
