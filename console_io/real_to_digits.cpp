#include "console_io/decimal_conversion.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "console_io/powers_of_ten.hpp"

namespace console_io {
namespace {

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

}  // namespace console_io
