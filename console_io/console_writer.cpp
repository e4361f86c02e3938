#include "console_io/console_writer.hpp"

#include <algorithm>
#include <cmath>

#include "console_io/decimal_conversion.hpp"
#include "console_io/run_error.hpp"

namespace console_io {
namespace {

// Every number carries two leading blanks, the second replaced by a minus sign
// when the number is negative.
void append_number_prefix(ByteBuffer& record, bool negative) {
    record.append(negative ? std::string_view(" -") : std::string_view("  "));
}

std::string_view leading_digits(const RealDigits& digits, std::size_t count) {
    return {digits.digits.data(), count};
}

// Exponent form with 7 significant digits: D1, ".", D2 to D7, "E", the sign
// and two digits of X - 1. `digits` holds at least 7 significant digits.
void append_exponent_form(ByteBuffer& record, const RealDigits& digits) {
    record.append(digits.digits[0]);
    record.append('.');
    record.append(std::string_view(digits.digits.data() + 1, 6));
    record.append('E');
    const std::int32_t printed_exponent = digits.exponent - 1;
    record.append(printed_exponent < 0 ? '-' : '+');
    // A single's exponent lies between -45 and +38: two digits always do.
    const std::int32_t magnitude = printed_exponent < 0 ? -printed_exponent : printed_exponent;
    record.append(integer_to_text(magnitude, 2).view());
}

}  // namespace

void append_integer_field(ByteBuffer& record, std::int32_t value) {
    // The minus sign of integer_to_text takes the second prefix position.
    record.append(' ');
    if (value >= 0) {
        record.append(' ');
    }
    record.append(integer_to_text(value, 1).view());
}

void append_real_field(ByteBuffer& record, float value) {
    if (value == 0.0f) {
        value = 0.0f;  // a zero of either sign is shown as positive zero
    }
    append_number_prefix(record, std::signbit(value));

    constexpr std::int32_t significant_digits = 6;
    const RealDigits form_decision =
        real_to_digits(value, significant_digits + 1, DigitMode::decimals);
    if (form_decision.digits[0] == 'I' || form_decision.digits[0] == 'N') {
        record.append(leading_digits(form_decision, 3));  // "INF" or "NaN"
        return;
    }
    const std::int32_t x0 = form_decision.exponent;
    if (x0 < 0 || x0 > significant_digits) {
        append_exponent_form(record,
                             real_to_digits(value, significant_digits + 1, DigitMode::significant));
        return;
    }

    // Fixed form with 6 significant digits. The rounding to 6 - X0 decimals
    // may carry into a new leading digit, leaving X0 + 1 integer digits.
    const RealDigits integer_digits_decision =
        real_to_digits(value, significant_digits - x0, DigitMode::decimals);
    const std::int32_t x1 = integer_digits_decision.exponent;
    if (x1 > significant_digits) {
        // Values from 999999.5 to just below 1000000 round to 1000000, which
        // has seven integer digits: it is shown in exponent form, from the
        // digits of that rounding ("1000000...", exponent 7): 1.000000E+06.
        append_exponent_form(record, integer_digits_decision);
        return;
    }
    const std::int32_t decimals = significant_digits - x1;
    const RealDigits digits = real_to_digits(value, decimals, DigitMode::decimals);
    if (x1 == 0) {
        record.append('0');
    } else {
        record.append(leading_digits(digits, static_cast<std::size_t>(x1)));
    }
    record.append('.');
    record.append(std::string_view(digits.digits.data() + x1, static_cast<std::size_t>(decimals)));
}

void ConsoleWriter::write_record(std::span<const OutputItem> items) {
    record_.clear();
    record_.append(' ');
    // The text-adjacency mark: set at the record start and after a text, clear
    // after a number; a text finding it clear is preceded by one blank.
    bool text_adjacent = true;
    for (const OutputItem& item : items) {
        if (const auto* text = std::get_if<std::string_view>(&item)) {
            if (!text_adjacent) {
                record_.append(' ');
            }
            record_.append(*text);
            text_adjacent = true;
        } else if (const auto* integer = std::get_if<std::int32_t>(&item)) {
            append_integer_field(record_, *integer);
            text_adjacent = false;
        } else if (const auto* real = std::get_if<float>(&item)) {
            append_real_field(record_, *real);
            text_adjacent = false;
        }
    }
    end_record();
}

void ConsoleWriter::write_fixed(const FixedFieldFormat& format, std::span<const float> values) {
    record_.clear();  // no leading blank: the first byte is the first element's
    std::size_t next_value = 0;
    for (const FormatElement& element : format.elements()) {
        if (const auto* literal = std::get_if<LiteralText>(&element)) {
            record_.append(literal->bytes);
        } else if (const auto* field = std::get_if<FixedField>(&element)) {
            if (next_value == values.size()) {
                break;
            }
            append_fixed_field(record_, values[next_value++], *field);
        }
    }
    end_record();
}

// The record goes to standard output in pieces of `transfer_capacity` bytes
// and the rest, as through a buffer of that size that is empty when the record
// begins and is written whenever it is full and bytes remain, and once more at
// the end; since every record is delivered whole, the pieces are written
// straight from the record, without copying them into such a buffer.
void ConsoleWriter::end_record() {
    record_.append("\r\n");
    std::string_view remaining = record_.view();
    while (!remaining.empty()) {
        const std::string_view piece(remaining.data(),
                                     std::min(remaining.size(), transfer_capacity));
        write_piece(piece);
        remaining.remove_prefix(piece.size());
    }
    record_.clear();
}

void ConsoleWriter::write_piece(std::string_view bytes) {
    const std::int32_t code = sink_(bytes);
    if (code != 0) {
        // A failed record is not written again.
        record_.clear();
        raise_run_error({code, StatementKind::output});
    }
}

namespace {

// Initialised before the program runs, as a constant, and kept until the
// process ends. The record buffer obtains its storage on first use.
constinit ConsoleWriter standard_writer;

}  // namespace

ConsoleWriter& standard_console_writer() {
    return standard_writer;
}

}  // namespace console_io
