// The reading position in a typed number, shared by the two conversions from
// decimal text; not part of the console layer's interface.
#pragma once

#include <cstddef>
#include <string_view>

namespace console_io {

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

// An optional '+' or '-' at the cursor, read past; whether it was '-'. The
// sign of a number and of an exponent are read alike.
inline bool read_sign(TextCursor& cursor) {
    if (cursor.current() != '+' && cursor.current() != '-') {
        return false;
    }
    const bool negative = cursor.current() == '-';
    cursor.advance();
    return negative;
}

}  // namespace console_io
