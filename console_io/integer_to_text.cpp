#include "console_io/decimal_conversion.hpp"

#include <algorithm>

namespace console_io {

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

}  // namespace console_io
