#include "console_io/console_reader.hpp"

#include <cstddef>
#include <string_view>

#include "console_io/decimal_conversion.hpp"
#include "console_io/run_error.hpp"

namespace console_io {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_sign(char c) {
    return c == '+' || c == '-';
}

std::string_view without_leading_sign(std::string_view text) {
    if (!text.empty() && is_sign(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

// One optional sign, then digits only. A lone sign passes and reads as 0.
bool is_integer_token(std::string_view token) {
    for (const char c : without_leading_sign(token)) {
        if (!is_digit(c)) {
            return false;
        }
    }
    return true;
}

bool begins_infinity_or_nan(char c) {
    return c == 'I' || c == 'i' || c == 'N' || c == 'n';
}

bool is_digit_sign_point_or_exponent_letter(char c) {
    switch (c) {
        case '+':
        case '-':
        case '.':
        case 'E':
        case 'e':
        case 'D':
        case 'd':
            return true;
        default:
            return is_digit(c);
    }
}

// One optional sign, then either an infinity or NaN (told by its first letter
// alone; the conversion reads no further), or any mix of digits, signs, points
// and exponent letters. Which value a mix such as [1.2.3] has is for the
// conversion to decide.
bool is_real_token(std::string_view token) {
    const std::string_view rest = without_leading_sign(token);
    if (!rest.empty() && begins_infinity_or_nan(rest.front())) {
        return true;
    }
    for (const char c : rest) {
        if (!is_digit_sign_point_or_exponent_letter(c)) {
            return false;
        }
    }
    return true;
}

// The characters that end a token after its first: an asterisk, a blank or
// TAB, a comma or a slash.
bool ends_token(char c) {
    return c == '*' || is_blank(c) || c == ',' || c == '/';
}

// The first line feed or carriage return from `first` on, or `last`.
const char* next_line_end_or_carriage_return(const char* first, const char* last) {
    while (first != last && *first != '\n' && *first != '\r') {
        ++first;
    }
    return first;
}

// The characters before an asterisk, read as a count without testing that they
// are digits: r = r * 10 + (byte - '0') from left to right, each byte taken as
// a signed 8-bit value, wrapping modulo 2^32.
std::int32_t repeat_count(std::string_view characters) {
    std::uint32_t count = 0;
    for (const char c : characters) {
        const std::int32_t byte = static_cast<signed char>(c);
        count = count * 10u + static_cast<std::uint32_t>(byte - '0');
    }
    return static_cast<std::int32_t>(count);
}

[[noreturn]] void raise_illegal_character() {
    raise_run_error({illegal_numeric_character, StatementKind::input});
}

}  // namespace

void ConsoleReader::begin_statement() {
    repeat_left = 0;
    next_line();
}

// Takes the bytes up to the next line feed into `line`, dropping every carriage
// return, so that CR LF and LF alone both end a line. The chunk's bytes go into
// the line a run at a time: those up to the next line feed or carriage
// return, or to the end of the chunk, which the next read then refills. Bytes
// after the line feed stay in the chunk for later lines. A read that delivers
// nothing is the end of input, and a last line without its line feed goes
// with it.
void ConsoleReader::next_line() {
    line.clear();
    line_pos = 0;
    for (;;) {
        if (chunk_pos == chunk_count) {
            refill_chunk();
        }
        const char* const first = chunk.data() + chunk_pos;
        const char* const last = chunk.data() + chunk_count;
        const char* const stop = next_line_end_or_carriage_return(first, last);
        line.append(std::string_view(first, static_cast<std::size_t>(stop - first)));
        if (stop == last) {
            chunk_pos = chunk_count;
            continue;
        }
        chunk_pos = static_cast<std::size_t>(stop + 1 - chunk.data());
        if (*stop == '\n') {
            return;
        }
    }
}

void ConsoleReader::refill_chunk() {
    chunk_pos = 0;
    chunk_count = source_(chunk.data(), chunk.size());
    if (chunk_count == 0) {
        raise_run_error({read_past_end_of_file, StatementKind::input});
    }
}

// Consumes blanks and TABs on the current line and then the character after
// them; nothing when the line ends first. No new line is read.
std::optional<char> ConsoleReader::next_nonblank_on_line() {
    while (!at_line_end()) {
        const char c = take_character();
        if (!is_blank(c)) {
            return c;
        }
    }
    return std::nullopt;
}

// Consumes one value and the separator after it, leaving the value in `token`
// (empty for a null value).
void ConsoleReader::scan_value() {
    for (;;) {
        token.clear();
        char c = first_character_of_value();

        // The first comma after a token that ran to the end of its line is
        // that token's separator, not a null of its own. When nothing but
        // blanks follows it on its line, the item gets a null value rather
        // than a value from a later line.
        if (c == ',' && ended_at_line_end) {
            ended_at_line_end = false;
            const std::optional<char> after_comma = next_nonblank_on_line();
            if (!after_comma) {
                return;
            }
            c = *after_comma;
        }

        // A slash ends the statement's values: it stays unread, so that every
        // later item of the statement finds it again and keeps its value.
        if (c == '/') {
            step_back();
            return;
        }
        if (c == ',') {
            return;  // a null value, its comma consumed
        }

        switch (collect_token()) {
            case TokenEnd::repeat_mark:
                // The value is whatever the scan finds after the asterisk.
                repeat_left = repeat_count(token.view());
                continue;
            case TokenEnd::blank:
                take_comma_after_blanks();
                return;
            case TokenEnd::separator:
                return;
        }
    }
}

// Skips blanks, reading new lines while the current one has nothing left, so
// that empty lines and lines of blanks are passed over. Returns the character
// found, consumed.
char ConsoleReader::first_character_of_value() {
    for (;;) {
        if (const std::optional<char> c = next_nonblank_on_line()) {
            return *c;
        }
        next_line();
    }
}

// Collects the character just taken, which begins the token, and the
// characters after it into `token`, up to the character that ends it, in one
// piece. An asterisk after the first character makes the characters so far a
// repeat count; an asterisk in first place is an ordinary character.
ConsoleReader::TokenEnd ConsoleReader::collect_token() {
    const std::size_t first = line_pos - 1;
    while (!at_line_end() && !ends_token(line[line_pos])) {
        ++line_pos;
    }
    token.append(line.view(first, line_pos));
    if (at_line_end()) {
        ended_at_line_end = true;
        return TokenEnd::separator;
    }
    const char c = take_character();
    if (c == '*') {
        return TokenEnd::repeat_mark;
    }
    if (is_blank(c)) {
        return TokenEnd::blank;
    }
    if (c == '/') {
        step_back();  // left for the next scan to find
    }
    return TokenEnd::separator;  // a comma, consumed, or a slash
}

// After a token ended by a blank: a comma after further blanks on the same
// line belongs to the same separator and is consumed; any other character stays
// unread for the next value.
void ConsoleReader::take_comma_after_blanks() {
    const std::optional<char> c = next_nonblank_on_line();
    if (c && *c != ',') {
        step_back();
    }
}

void ConsoleReader::read_integer(std::int32_t& target) {
    if (!next_item_value()) {
        return;  // a null value: the target keeps what it held
    }
    if (!is_integer_token(token.view())) {
        raise_illegal_character();
    }
    target = text_to_integer(token.view());
}

void ConsoleReader::read_real(float& target) {
    if (!next_item_value()) {
        return;  // a null value: the target keeps what it held
    }
    if (!is_real_token(token.view())) {
        raise_illegal_character();
    }
    target = text_to_real(token.view());
}

void ConsoleReader::end_statement() {
    line.clear();
    line_pos = 0;
    ended_at_line_end = false;
}

// While a repeat count lasts the item takes the value of the item before it,
// the same token (checked and converted again) or the same null. A count of 1
// or less, including one that wrapped to a negative value, serves one item
// only: the count goes down only while it is positive, so it cannot wrap again.
bool ConsoleReader::next_item_value() {
    if (repeat_left > 0) {
        --repeat_left;
    }
    if (repeat_left <= 0) {
        scan_value();
    }
    return token.length() != 0;
}

namespace {

// Initialised before the program runs, as a constant, and kept until the
// process ends. The line and token buffers obtain their storage on first use.
constinit ConsoleReader standard_reader;

}  // namespace

ConsoleReader& standard_console_reader() {
    return standard_reader;
}

}  // namespace console_io
