/*
 * Converts an optional sign and the digits after it to a 32-bit integer, stopping at the first
 * non-digit.
 */
#include "console_io/decimal_conversion.hpp"

#include "console_io/decimal_text_cursor.hpp"

namespace console_io {

std::int32_t text_to_integer(std::string_view text) {
    TextCursor cursor{text};
    const bool negative = read_sign(cursor);
    // Unsigned arithmetic wraps modulo 2^32, as the conversion does.
    std::uint32_t magnitude = 0;
    // Text without digits gives 0, and 4294967297 wraps to 1.
    for (; cursor.current_is_digit(); cursor.advance()) {
        magnitude = magnitude * 10u + static_cast<std::uint32_t>(cursor.current_digit());
    }
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

}  // namespace console_io
