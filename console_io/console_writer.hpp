// The output half of the console layer: every line the programs show is one
// output statement, a record built from items and delivered to standard output,
// whole, before the statement returns.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <variant>

#include "console_io/byte_buffer.hpp"
#include "console_io/fixed_field_format.hpp"
#include "console_io/operating_system.hpp"
#include "console_io/transfer_capacity.hpp"

namespace console_io {

// One item of a free-form output statement: a text written verbatim, a 32-bit
// integer, or a single-precision real.
using OutputItem = std::variant<std::string_view, std::int32_t, float>;

class ConsoleWriter {
  public:
    // Where delivered bytes go: writes them all and returns 0, or returns the
    // operating system's error code of the failed write.
    using OutputSink = std::int32_t (*)(std::string_view bytes);

    constexpr explicit ConsoleWriter(OutputSink sink = os::write_standard_output) : sink_(sink) {}

    // One free-form output statement: a blank, then the items (a text after a
    // number gets one separating blank), then the record end.
    void write_record(std::span<const OutputItem> items);
    void write_record(std::initializer_list<OutputItem> items) {
        write_record(std::span<const OutputItem>(items.begin(), items.size()));
    }

    // One fixed-field output statement: the format's elements with one value
    // per `FixedField`, no leading blank, then the record end. The call passes
    // exactly as many values as the format has fields; should they run out,
    // the record ends before the first field without a value.
    void write_fixed(const FixedFieldFormat& format, std::span<const float> values);
    void write_fixed(const FixedFieldFormat& format, std::initializer_list<float> values) {
        write_fixed(format, std::span<const float>(values.begin(), values.size()));
    }

  private:
    // Appends carriage return and line feed and delivers the whole record,
    // then empties it.
    void end_record();
    // Writes `bytes`, at most `transfer_capacity` of them; a failure ends the
    // program with the sink's error code, nothing written again.
    void write_piece(std::string_view bytes);

    OutputSink sink_;
    ByteBuffer record_{StatementKind::output};
};

// The free-form fields, appended to `record`: an integer with its prefix of
// two blanks (one blank and '-' when negative), and a real in fixed form with
// 6 significant digits or in exponent form with 7.
void append_integer_field(ByteBuffer& record, std::int32_t value);
void append_real_field(ByteBuffer& record, float value);

// The process's one writer.
ConsoleWriter& standard_console_writer();

}  // namespace console_io
