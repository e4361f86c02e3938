// Fuzz target: text_to_integer and integer_to_text, and the free-form integer
// field, on arbitrary tokens.
//
// The input is the token, whole. Properties:
// - text_to_integer is the value of the optional sign and the leading digits
//   modulo 2^32, computed here independently in 128-bit arithmetic (and, for
//   longer digit strings, from the residue of the digits modulo 2^32);
// - integer_to_text of that value, and of the first four input bytes taken as
//   an integer, is an optional "-" and max(min_digits, the value's digit
//   count) digits for min_digits from -3 to 12 and around the clamp to 0..64, without leading zeros
//   beyond the padding, equal to std::to_chars for min_digits 1, and it reads back to the same
//   value (integer text round-trips through text_to_integer);
// - the integer field of the free-form output is "  " or " " followed by
//   integer_to_text(value, 1).
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "console_io/byte_buffer.hpp"
#include "console_io/console_writer.hpp"
#include "console_io/decimal_conversion.hpp"
#include "fuzz/fake_operating_system.hpp"

namespace {

std::int32_t model_text_to_integer(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        i = 1;
    }
    std::size_t end = i;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        ++end;
    }
    const std::string_view digits = text.substr(i, end - i);
    std::uint64_t residue = 0;  // the digits' value modulo 2^32
    if (digits.size() <= 38) {
        unsigned __int128 value = 0;
        for (const char c : digits) {
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        residue = static_cast<std::uint64_t>(value & 0xFFFF'FFFFu);
    } else {
        for (const char c : digits) {
            residue =
                (residue * 10 + static_cast<std::uint64_t>(c - '0')) % (std::uint64_t{1} << 32);
        }
    }
    const std::uint64_t wrapped =
        negative ? ((std::uint64_t{1} << 32) - residue) % (std::uint64_t{1} << 32) : residue;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(wrapped));
}

void check_integer_text(std::int32_t value) {
    char plain[16];
    const auto [plain_end, error] = std::to_chars(plain, plain + sizeof plain, value);
    FUZZ_CHECK(error == std::errc());
    const std::string_view reference(plain, static_cast<std::size_t>(plain_end - plain));
    const auto detail = [&] { return std::string("value " + std::string(reference)); };
    // The value's own digits: none for 0.
    const std::string_view magnitude_digits =
        value == 0 ? std::string_view() : reference.substr(value < 0 ? 1 : 0);

    // Below 0, 0, each digit count of a 32-bit value and one more, and around
    // the clamp at 64.
    constexpr std::int32_t min_digit_counts[] = {-3, -1, 0,  1,  2,  3,  4,  5,  6,  7,
                                                 8,  9,  10, 11, 12, 20, 63, 64, 65, 70};
    for (const std::int32_t min_digits : min_digit_counts) {
        const console_io::IntegerText text = console_io::integer_to_text(value, min_digits);
        const std::string_view t = text.view();
        const std::string_view digits = value < 0 ? t.substr(1) : t;
        if (value < 0) {
            FUZZ_CHECK(!t.empty() && t[0] == '-', detail());
        }
        const std::size_t clamped = static_cast<std::size_t>(min_digits < 0    ? 0
                                                             : min_digits > 64 ? 64
                                                                               : min_digits);
        const std::size_t wanted = std::max(clamped, magnitude_digits.size());
        FUZZ_CHECK(digits.size() == wanted, detail() + " min_digits " + std::to_string(min_digits));
        for (std::size_t k = 0; k < digits.size(); ++k) {
            const bool padding = k < wanted - magnitude_digits.size();
            FUZZ_CHECK(padding
                           ? digits[k] == '0'
                           : digits[k] == magnitude_digits[k - (wanted - magnitude_digits.size())],
                       detail());
        }
        FUZZ_CHECK(console_io::text_to_integer(t) == value,
                   detail() + " does not round-trip: " + std::string(t));
        if (min_digits == 1) {
            FUZZ_CHECK(t == reference, detail() + " gave " + std::string(t));
        }
    }

    console_io::ByteBuffer record(console_io::StatementKind::output);
    console_io::append_integer_field(record, value);
    FUZZ_CHECK(record.view() == (value < 0 ? " " : "  ") + std::string(reference), detail());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::int32_t value = console_io::text_to_integer(text);
    FUZZ_CHECK(value == model_text_to_integer(text),
               "text [" + std::string(text) + "] gave " + std::to_string(value) + ", the model " +
                   std::to_string(model_text_to_integer(text)));
    check_integer_text(value);
    if (size >= 4) {
        std::int32_t raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        check_integer_text(raw);
    }
    return 0;
}
