// Fixed-field layouts of output lines: fields of a fixed width with a fixed
// number of decimals, and literal texts between them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "console_io/byte_buffer.hpp"

namespace console_io {

// A fixed-point field of exactly `width` characters with `decimals` digits
// after the point; the layout holds for decimals >= 1 and widths from
// decimals + 3 to 17.
struct FixedField {
    std::int32_t width;
    std::int32_t decimals;
};

// Bytes copied unchanged into the record.
struct LiteralText {
    std::string_view bytes;
};

using FormatElement = std::variant<FixedField, LiteralText>;

// An immutable, ordered list of elements.
class FixedFieldFormat {
  public:
    constexpr explicit FixedFieldFormat(std::span<const FormatElement> elements)
        : elements_(elements) {}

    std::span<const FormatElement> elements() const { return elements_; }

  private:
    std::span<const FormatElement> elements_;
};

// Appends the field of `value` laid out by `field`: always exactly
// `field.width` characters.
void append_fixed_field(ByteBuffer& record, float value, FixedField field);

}  // namespace console_io
