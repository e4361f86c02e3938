// The console layer's conversions between numbers and decimal text. They are
// not correctly rounded conversions: each is a short, fixed sequence of
// double-precision steps, and the digits the programs print and the values
// they read are those that exactly these steps give. All work in fixed
// storage and allocate nothing. Each is defined in the file of its name.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace console_io {

// How the count of `real_to_digits` is meant.
enum class DigitMode {
    significant,  // the number of significant digits wanted
    decimals,     // the number of digits wanted after the decimal point
};

// A magnitude written as 0.D1 D2 D3 ... times 10 to the power `exponent`.
// For a finite non-zero value D1 is never '0' and D9 to D20 are '0'. A zero
// of either sign is twenty '0' with exponent 0; an infinity or a NaN is "INF"
// or "NaN" followed by 17 blanks, exponent 0. The sign is never included.
struct RealDigits {
    std::array<char, 20> digits;
    std::int32_t exponent;
};

// The decimal digits of `value` rounded half up at the position that `count`
// and `mode` name, on 8 generated digits.
RealDigits real_to_digits(float value, std::int32_t count, DigitMode mode);

// Decimal text of an integer: an optional '-' and at least `min_digits`
// digits (leading zeros added), at most `IntegerText::max_digits`. The text is
// written from its last digit backwards and ends with `characters`, which
// hold nothing before `first`.
struct IntegerText {
    static constexpr std::int32_t max_digits = 64;
    std::array<char, 1 + max_digits> characters;
    std::size_t first;

    std::string_view view() const { return {characters.data() + first, characters.size() - first}; }
};
IntegerText integer_to_text(std::int32_t value, std::int32_t min_digits);

// The single that the leading part of a typed value gives; whatever does not
// fit is ignored, so every text gives a value.
float text_to_real(std::string_view text);

// The integer of an optional sign and the digits after it, modulo 2^32.
std::int32_t text_to_integer(std::string_view text);

}  // namespace console_io
