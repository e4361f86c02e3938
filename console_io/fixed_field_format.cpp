#include "console_io/fixed_field_format.hpp"

#include <cmath>

#include "console_io/decimal_conversion.hpp"

namespace console_io {
namespace {

// Appends `count` copies of `byte`; a count below 1 appends nothing (only a
// width outside the range that `FixedField` states could ask for one).
void append_repeated(ByteBuffer& record, char byte, std::int32_t count) {
    if (count > 0) {
        record.append_repeated(byte, static_cast<std::size_t>(count));
    }
}

// D(first) to D(last), 1-based; places past D20 count as "0".
void append_digit_range(ByteBuffer& record, const RealDigits& digits, std::int32_t first,
                        std::int32_t last) {
    for (std::int32_t place = first; place <= last; ++place) {
        const auto index = static_cast<std::size_t>(place - 1);
        record.append(index < digits.digits.size() ? digits.digits[index] : '0');
    }
}

}  // namespace

void append_fixed_field(ByteBuffer& record, float value, FixedField field) {
    const std::int32_t w = field.width;
    const std::int32_t d = field.decimals;
    if (value == 0.0f) {
        value = 0.0f;  // a zero of either sign is treated as positive zero
    }
    const bool negative = std::signbit(value);
    const std::int32_t s = negative ? 1 : 0;
    // Positions in front of the point for blanks and integer digits.
    const std::int32_t r = w - d - 1 - s;

    const RealDigits digits = real_to_digits(value, d, DigitMode::decimals);
    if (digits.digits[0] == 'I' || digits.digits[0] == 'N') {
        append_repeated(record, ' ', w - 3 - s);
        if (negative) {
            record.append('-');
        }
        record.append(std::string_view(digits.digits.data(), 3));  // "INF" or "NaN"
        return;
    }
    const std::int32_t x = digits.exponent;
    if (x + d <= 0) {
        // Rounds to zero in d places: shown as zero, without a minus sign.
        append_repeated(record, ' ', w - d - 2);
        record.append("0.");
        append_repeated(record, '0', d);
    } else if (x <= 0) {
        // Below 1: a leading zero, then -X zeros and D1 to D(d + X).
        append_repeated(record, ' ', r - 1);
        if (negative) {
            record.append('-');
        }
        record.append("0.");
        append_repeated(record, '0', -x);
        append_digit_range(record, digits, 1, d + x);
    } else if (x > r) {
        append_repeated(record, '*', w);  // the integer digits do not fit
    } else {
        append_repeated(record, ' ', r - x);
        if (negative) {
            record.append('-');
        }
        append_digit_range(record, digits, 1, x);
        record.append('.');
        append_digit_range(record, digits, x + 1, x + d);
    }
}

}  // namespace console_io
