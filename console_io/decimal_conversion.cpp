#include "console_io/decimal_conversion.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "numeric/single_precision.hpp"

namespace console_io {
namespace {

using numeric::to_single;

constexpr std::size_t generated_digits = 8;

// The fields of a double: 52 fraction bits below an 11-bit exponent biased by
// 1023.
constexpr int fraction_bits = 52;
constexpr std::uint64_t exponent_field_mask = 0x7ff;
constexpr std::int32_t exponent_bias = 1023;

// The power of two E with |value| in [2^E, 2^(E+1)), for a normal double: its
// exponent field, unbiased.
std::int32_t binary_exponent(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return static_cast<std::int32_t>((bits >> fraction_bits) & exponent_field_mask) - exponent_bias;
}

RealDigits special_digits(std::string_view leading) {
    RealDigits result{};
    result.digits.fill(leading.empty() ? '0' : ' ');
    std::copy(leading.begin(), leading.end(), result.digits.begin());
    result.exponent = 0;
    return result;
}

// Scales |value| into [1, 10) and returns it with the decimal exponent X for
// which |value| is about 0.w times 10^X (w with its point moved one place).
struct ScaledValue {
    double significand;
    std::int32_t exponent;
};
ScaledValue scale_into_one_to_ten(float value) {
    double scaled = std::fabs(static_cast<double>(value));
    // Every single, subnormals included, is a normal double, so its exponent
    // field gives the power of two E with scaled in [2^E, 2^(E+1)), E from
    // -149 to 127. 10^k is at most 2^E, so at most the value, and 10^(k+1)
    // above 2^E.
    const std::int32_t k = floor_log10_of_power_of_two(binary_exponent(scaled));
    if (k > 0) {
        scaled = scaled / power_of_ten(k);
    } else if (k < 0) {
        scaled = scaled * power_of_ten(-k);
    }
    std::int32_t exponent = k + 1;
    if (scaled >= 10.0) {
        scaled = scaled / 10.0;
        exponent = k + 2;
    }
    return {scaled, exponent};
}

// The first 8 digits of the exact decimal expansion of `scaled`, which lies in
// [1, 10). The significand is placed as a fixed-point number with 52 fraction
// bits; it stays below 10 * 2^52 < 2^56, so each digit step (times ten, take
// the integer part) is exact in 64-bit integer arithmetic.
void generate_digits(double scaled, RealDigits& result) {
    constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << fraction_bits) - 1;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(scaled);
    const std::int32_t power_of_two = binary_exponent(scaled);  // 0 to 3
    const std::uint64_t significand = (bits & fraction_mask) | (fraction_mask + 1);
    std::uint64_t fixed_point = significand << power_of_two;
    for (std::size_t i = 0; i < generated_digits; ++i) {
        result.digits[i] = static_cast<char>('0' + (fixed_point >> fraction_bits));
        fixed_point = (fixed_point & fraction_mask) * 10;
    }
}

// Rounds half up at digit position `position` (1-based, at most 8): a digit
// 5 to 9 there becomes '0' and carries into the digits before it; past D1 the
// carry makes D1 '1' and raises the exponent.
void round_at(std::size_t position, RealDigits& result) {
    char& rounding_digit = result.digits[position - 1];
    if (rounding_digit < '5') {
        return;
    }
    rounding_digit = '0';
    for (std::size_t i = position - 1; i > 0; --i) {
        char& digit = result.digits[i - 1];
        if (digit < '9') {
            ++digit;
            return;
        }
        digit = '0';
    }
    result.digits[0] = '1';
    ++result.exponent;
}

}  // namespace

double power_of_ten(std::int32_t n) {
    double result = 1.0;
    double square = 10.0;
    auto bits_left = static_cast<std::uint32_t>(n);
    for (;;) {
        const bool lowest_bit = (bits_left & 1u) != 0;
        bits_left >>= 1;
        if (bits_left == 0) {
            return result * square;
        }
        if (lowest_bit) {
            result = result * square;
        }
        square = square * square;
    }
}

RealDigits real_to_digits(float value, std::int32_t count, DigitMode mode) {
    if (std::isinf(value)) {
        return special_digits("INF");
    }
    if (std::isnan(value)) {
        return special_digits("NaN");
    }
    if (value == 0.0f) {
        return special_digits("");
    }
    const ScaledValue scaled = scale_into_one_to_ten(value);
    RealDigits result = special_digits("");
    result.exponent = scaled.exponent;
    generate_digits(scaled.significand, result);

    // The rounding position, one past the last digit asked for, but never past
    // the 8th: the 8th generated digit is the last that takes part.
    std::int64_t position = 0;
    if (mode == DigitMode::significant) {
        // A count below 1 is taken as 1: at least the leading digit is kept.
        position = std::max<std::int64_t>(count, 1) + 1;
    } else {
        position = std::int64_t{count} + 1 + result.exponent;
        if (position <= 0) {
            // Below a tenth of the last decimal asked for: the caller shows
            // only zeros, and nothing is rounded.
            return result;
        }
    }
    round_at(static_cast<std::size_t>(std::min<std::int64_t>(position, generated_digits)), result);
    return result;
}

IntegerText integer_to_text(std::int32_t value, std::int32_t min_digits) {
    IntegerText text;
    std::size_t first = text.characters.size();
    // The magnitude in unsigned arithmetic, so that -2147483648 has one.
    std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    if (value < 0) {
        magnitude = 0u - magnitude;
    }
    // The digits from the last one backwards, then zeros in front of them up
    // to `min_digits` digits, at most 64, which leaves the first character for
    // the sign, since a magnitude has at most 10 digits.
    for (; magnitude != 0; magnitude /= 10) {
        text.characters[--first] = static_cast<char>('0' + magnitude % 10);
    }
    const std::size_t wanted_first =
        text.characters.size() -
        static_cast<std::size_t>(std::clamp(min_digits, 0, IntegerText::max_digits));
    while (first > wanted_first) {
        text.characters[--first] = '0';
    }
    if (value < 0) {
        text.characters[--first] = '-';
    }
    text.first = first;
    return text;
}

namespace {

// Reading position in a typed value; past the end reads as NUL, which fits
// no step of the conversions.
struct TextCursor {
    std::string_view text;
    std::size_t position = 0;

    char current() const { return position < text.size() ? text[position] : '\0'; }
    bool current_is_digit() const { return current() >= '0' && current() <= '9'; }
    int current_digit() const { return current() - '0'; }
    void advance() { ++position; }
};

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
    bool negative = false;
    if (cursor.current() == '+' || cursor.current() == '-') {
        negative = cursor.current() == '-';
        cursor.advance();
    }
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
    bool negative = false;
    if (cursor.current() == '+' || cursor.current() == '-') {
        negative = cursor.current() == '-';
        cursor.advance();
    }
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

std::int32_t text_to_integer(std::string_view text) {
    TextCursor cursor{text};
    bool negative = false;
    if (cursor.current() == '+' || cursor.current() == '-') {
        negative = cursor.current() == '-';
        cursor.advance();
    }
    // Unsigned arithmetic wraps modulo 2^32, as the conversion does.
    std::uint32_t magnitude = 0;
    for (; cursor.current_is_digit(); cursor.advance()) {
        magnitude = magnitude * 10u + static_cast<std::uint32_t>(cursor.current_digit());
    }
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

}  // namespace console_io
