// Fuzz target: real_to_digits on arbitrary bit patterns, with every count the
// output forms use, and the output fields built on it: the fixed-point field
// for every w and d it allows, the free-form real field and whole records.
//
// Input: the first 4 bytes are the single's bit pattern (missing bytes are 0);
// the next 4, when present, a second single for the solution lines.
//
// Properties, for decimals counts -3 to 20 and significant counts 1 to 20:
// - an independent model of the digit generation (its digits taken
//   from the exact decimal expansion that printf gives of the scaled double)
//   gives the same 20 digits and exponent, and the scaled double lies in [1, 10);
// - zero, infinity and NaN give their rows of the RealDigits table; a finite
//   non-zero value gives digits '0'..'9' with D1 != '0' and D9..D20 = '0';
// - the digits shown, 0.D1 D2 ... times 10^X, are within half a unit of the
//   place rounded at (no finer than the 7th significant digit) of |v|, and when
//   8 or more digits are asked for D8 is 0 to 4;
// - append_fixed_field gives exactly w characters for every d from 1 to 14 and
//   w from d + 3 to 17: asterisks, a right-aligned INF or NaN, or blanks, a
//   sign, the integer digits (a "0" below 1), "." and d decimals, equal to the
//   fixed-point layout and within the rounding bound of v when read back;
// - append_real_field has one of the shapes "  INF", "  d.ddddddE+dd",
//   "  0.dddddd", "  ddd.ddd" (6 significant digits), with " -" for a set sign
//   bit, equals the free-form layout, and reads back within its rounding;
// - a record of a text, an integer and the real, and the planar and spatial
//   solution lines, reach the sink whole, ended by CR LF, the solution lines
//   25 and 38 characters long;
// - a record longer than the 256-byte channel reaches the sink whole in writes
//   of at most 256 bytes, and a write that fails ends the statement with the
//   report of a failed output statement, nothing written after it.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "console_io/byte_buffer.hpp"
#include "console_io/console_writer.hpp"
#include "console_io/decimal_conversion.hpp"
#include "console_io/fixed_field_format.hpp"
#include "console_io/transfer_capacity.hpp"
#include "fuzz/fake_operating_system.hpp"
#include "fuzz/power_of_ten_model.hpp"
#include "solver/solution_formats.hpp"

namespace {

using console_io::DigitMode;
using console_io::RealDigits;

using fuzz_models::model_power_of_ten;

std::string digits_of(const RealDigits& d) {
    return std::string(d.digits.begin(), d.digits.end());
}

std::string describe(float v, std::int32_t count, DigitMode mode) {
    char text[96];
    std::snprintf(text, sizeof text, "value %08x (%.9g), count %d, %s",
                  std::bit_cast<std::uint32_t>(v), static_cast<double>(v), count,
                  mode == DigitMode::significant ? "significant" : "decimals");
    return text;
}

// The digit generation, written independently of console_io.
RealDigits model_real_to_digits(float v, std::int32_t count, DigitMode mode) {
    RealDigits r{};
    if (std::isinf(v) || std::isnan(v)) {
        r.digits.fill(' ');
        std::memcpy(r.digits.data(), std::isinf(v) ? "INF" : "NaN", 3);
        return r;
    }
    r.digits.fill('0');
    if (v == 0.0f) {
        return r;
    }
    double w = std::fabs(static_cast<double>(v));
    int frexp_exponent = 0;
    (void)std::frexp(w, &frexp_exponent);
    const int e = frexp_exponent - 1;  // w in [2^e, 2^(e+1))
    const int k = static_cast<int>(std::floor(static_cast<double>(e) * 19728.0 / 65536.0));
    if (k > 0) {
        w = w / model_power_of_ten(k);
    } else if (k < 0) {
        w = w * model_power_of_ten(-k);
    }
    r.exponent = k + 1;
    if (!(w < 10.0)) {
        w = w / 10.0;
        r.exponent = k + 2;
    }
    FUZZ_CHECK(w >= 1.0 && w < 10.0,
               describe(v, count, mode) + ": the scaled value is outside [1, 10)");
    // The exact decimal expansion: a double in [1, 10) has at most 52 binary
    // and so at most 52 decimal places, all of which 60 places show unrounded.
    char expansion[80];
    std::snprintf(expansion, sizeof expansion, "%.60f", w);
    FUZZ_CHECK(expansion[1] == '.');
    r.digits[0] = expansion[0];
    std::memcpy(r.digits.data() + 1, expansion + 2, 7);

    std::int32_t position = 0;
    if (mode == DigitMode::significant) {
        position = std::min(8, count + 1);
    } else {
        const std::int32_t t = count + 1 + r.exponent;
        if (t <= 0) {
            return r;
        }
        position = std::min(8, t);
    }
    char& rounding_digit = r.digits[static_cast<std::size_t>(position - 1)];
    if (rounding_digit >= '5') {
        rounding_digit = '0';
        bool carry = true;
        for (std::int32_t i = position - 1; i >= 1 && carry; --i) {
            char& digit = r.digits[static_cast<std::size_t>(i - 1)];
            if (digit == '9') {
                digit = '0';
            } else {
                ++digit;
                carry = false;
            }
        }
        if (carry) {
            r.digits[0] = '1';
            ++r.exponent;
        }
    }
    return r;
}

// 0.D1 ... D(shown) times 10^X, in long double.
long double shown_value(const RealDigits& d, std::int32_t shown) {
    long double significand = 0;
    for (std::int32_t i = 0; i < shown && i < 20; ++i) {
        significand = significand * 10 + (d.digits[static_cast<std::size_t>(i)] - '0');
    }
    return significand * std::pow(10.0L, static_cast<long double>(d.exponent - std::max(shown, 0)));
}

void check_digits(float v, std::int32_t count, DigitMode mode) {
    const RealDigits actual = console_io::real_to_digits(v, count, mode);
    const RealDigits expected = model_real_to_digits(v, count, mode);
    const auto detail = [&] {
        return std::string(describe(v, count, mode) + ": " + digits_of(actual) + " X " +
                           std::to_string(actual.exponent) + ", the model " + digits_of(expected) +
                           " X " + std::to_string(expected.exponent));
    };
    FUZZ_CHECK(actual.digits == expected.digits && actual.exponent == expected.exponent, detail());

    const std::string d = digits_of(actual);
    if (std::isinf(v)) {
        FUZZ_CHECK(d == "INF                 " && actual.exponent == 0, detail());
        return;
    }
    if (std::isnan(v)) {
        FUZZ_CHECK(d == "NaN                 " && actual.exponent == 0, detail());
        return;
    }
    if (v == 0.0f) {
        FUZZ_CHECK(d == std::string(20, '0') && actual.exponent == 0, detail());
        return;
    }
    FUZZ_CHECK(d.find_first_not_of("0123456789") == std::string::npos, detail());
    FUZZ_CHECK(d[0] != '0', detail());
    FUZZ_CHECK(d.substr(8) == std::string(12, '0'), detail());

    // The digits the output forms show and how far they may be from |v|: half
    // a unit of the place asked for, never finer than the 7th significant
    // digit, plus the error of the scaled double.
    const std::int32_t x = actual.exponent;
    std::int32_t shown = 0;
    long double place = 0;
    if (mode == DigitMode::significant) {
        shown = std::min(count, 8);
        place = std::pow(10.0L, static_cast<long double>(x - std::min(count, 7)));
    } else {
        shown = std::clamp(count + x, 0, 8);
        place = std::max(std::pow(10.0L, static_cast<long double>(-count)),
                         std::pow(10.0L, static_cast<long double>(x - 7)));
    }
    const long double magnitude = std::fabs(static_cast<long double>(v));
    const long double error = std::fabs(shown_value(actual, shown) - magnitude);
    FUZZ_CHECK(error <= place * 0.5L * (1 + 1e-12L) + magnitude * 1e-14L, detail());
    const bool eight_or_more =
        mode == DigitMode::significant ? count >= 7 : count + 1 + (x - 1) >= 8;
    if (eight_or_more) {
        FUZZ_CHECK(d[7] <= '4', detail() + ": the 8th digit rounds");
    }
}

// The fixed-point field, written independently of console_io.
std::string model_fixed_field(float v, std::int32_t w, std::int32_t d) {
    if (v == 0.0f) {
        v = 0.0f;
    }
    const std::int32_t s = std::signbit(v) ? 1 : 0;
    const std::int32_t r = w - d - 1 - s;
    const std::string minus = s == 1 ? "-" : "";
    auto blanks = [](std::int32_t n) {
        return std::string(static_cast<std::size_t>(std::max(n, 0)), ' ');
    };
    if (std::isinf(v) || std::isnan(v)) {
        return blanks(w - 3 - s) + minus + (std::isinf(v) ? "INF" : "NaN");
    }
    const RealDigits digits = console_io::real_to_digits(v, d, DigitMode::decimals);
    const std::int32_t x = digits.exponent;
    auto digit_range = [&](std::int32_t first, std::int32_t last) {
        std::string out;
        for (std::int32_t i = first; i <= last; ++i) {
            out += i <= 20 ? digits.digits[static_cast<std::size_t>(i - 1)] : '0';
        }
        return out;
    };
    if (x + d <= 0) {
        return blanks(w - d - 2) + "0." + std::string(static_cast<std::size_t>(d), '0');
    }
    if (x <= 0) {
        return blanks(r - 1) + minus + "0." + std::string(static_cast<std::size_t>(-x), '0') +
               digit_range(1, d + x);
    }
    if (x > r) {
        return std::string(static_cast<std::size_t>(w), '*');
    }
    return blanks(r - x) + minus + digit_range(1, x) + "." + digit_range(x + 1, x + d);
}

void check_fixed_field(float v, std::int32_t w, std::int32_t d) {
    console_io::ByteBuffer record(console_io::StatementKind::output);
    console_io::append_fixed_field(record, v, console_io::FixedField{w, d});
    const std::string field(record.view());
    const auto detail = [&] {
        return std::string(describe(v, d, DigitMode::decimals) + ", w " + std::to_string(w) +
                           ": [" + field + "]");
    };
    FUZZ_CHECK(field.size() == static_cast<std::size_t>(w), detail());
    FUZZ_CHECK(field == model_fixed_field(v, w, d),
               detail() + ", the model gives [" + model_fixed_field(v, w, d) + "]");

    if (field == std::string(static_cast<std::size_t>(w), '*')) {
        // Only a value whose integer digits do not fit: at least 10^r after rounding.
        const std::int32_t r = w - d - 1 - (std::signbit(v) ? 1 : 0);
        FUZZ_CHECK(std::isfinite(v), detail());
        const RealDigits digits = console_io::real_to_digits(v, d, DigitMode::decimals);
        const long double magnitude = std::fabs(static_cast<long double>(v));
        const long double place =
            std::max(std::pow(10.0L, static_cast<long double>(-d)),
                     std::pow(10.0L, static_cast<long double>(digits.exponent - 7)));
        FUZZ_CHECK(magnitude >= std::pow(10.0L, static_cast<long double>(r)) -
                                    place * 0.5L * (1 + 1e-12L) - magnitude * 1e-14L,
                   detail());
        return;
    }
    const std::size_t first = field.find_first_not_of(' ');
    FUZZ_CHECK(first != std::string::npos, detail());
    std::string_view body = std::string_view(field).substr(first);
    const bool minus = !body.empty() && body[0] == '-';
    if (minus) {
        body.remove_prefix(1);
    }
    if (!std::isfinite(v)) {
        FUZZ_CHECK(body == (std::isinf(v) ? "INF" : "NaN") && minus == std::signbit(v), detail());
        return;
    }
    // Digits, one point, d decimals; a single "0" before the point below 1.
    const std::size_t point = body.find('.');
    FUZZ_CHECK(point != std::string_view::npos && point >= 1 &&
                   body.size() - point - 1 == static_cast<std::size_t>(d),
               detail());
    const std::string_view integer_part = body.substr(0, point);
    FUZZ_CHECK(!integer_part.empty() &&
                   integer_part.find_first_not_of("0123456789") == std::string_view::npos,
               detail());
    FUZZ_CHECK(integer_part == "0" || integer_part[0] != '0', detail());
    FUZZ_CHECK(body.substr(point + 1).find_first_not_of("0123456789") == std::string_view::npos,
               detail());
    const long double shown = std::strtold(std::string(body).c_str(), nullptr);
    if (minus) {
        FUZZ_CHECK(std::signbit(v) && shown != 0, detail() + ": a minus sign on a zero");
    } else {
        FUZZ_CHECK(!std::signbit(v) || shown == 0,
                   detail() + ": a negative value without its sign");
    }
    const RealDigits digits = console_io::real_to_digits(v, d, DigitMode::decimals);
    const long double magnitude = std::fabs(static_cast<long double>(v));
    const long double place =
        std::max(std::pow(10.0L, static_cast<long double>(-d)),
                 std::pow(10.0L, static_cast<long double>(digits.exponent - 7)));
    FUZZ_CHECK(std::fabs(shown - magnitude) <= place * 0.5L * (1 + 1e-12L) + magnitude * 1e-14L,
               detail());
}

// The free-form real field, written independently of console_io (and, for a
// value that rounds to seven integer digits, the exponent form console_io
// documents).
std::string model_real_field(float v) {
    if (v == 0.0f) {
        v = 0.0f;
    }
    std::string field = std::signbit(v) ? " -" : "  ";
    const RealDigits decision = console_io::real_to_digits(v, 7, DigitMode::decimals);
    if (decision.digits[0] == 'I' || decision.digits[0] == 'N') {
        return field + std::string(decision.digits.data(), 3);
    }
    auto exponent_form = [&](const RealDigits& d) {
        const std::int32_t printed = d.exponent - 1;
        char exponent[8];
        std::snprintf(exponent, sizeof exponent, "%c%02d", printed < 0 ? '-' : '+',
                      std::abs(printed));
        return field + d.digits[0] + "." + std::string(d.digits.data() + 1, 6) + "E" + exponent;
    };
    const std::int32_t x0 = decision.exponent;
    if (x0 < 0 || x0 > 6) {
        return exponent_form(console_io::real_to_digits(v, 7, DigitMode::significant));
    }
    const RealDigits second = console_io::real_to_digits(v, 6 - x0, DigitMode::decimals);
    const std::int32_t x1 = second.exponent;
    if (x1 == 7) {
        return exponent_form(second);
    }
    const std::int32_t q = 6 - x1;
    const RealDigits d = console_io::real_to_digits(v, q, DigitMode::decimals);
    const std::string before =
        x1 == 0 ? "0" : std::string(d.digits.data(), static_cast<std::size_t>(x1));
    return field + before + "." + std::string(d.digits.data() + x1, static_cast<std::size_t>(q));
}

void check_real_field(float v) {
    console_io::ByteBuffer record(console_io::StatementKind::output);
    console_io::append_real_field(record, v);
    const std::string field(record.view());
    const auto detail = [&] {
        return std::string(describe(v, 0, DigitMode::decimals) + ": [" + field + "]");
    };
    FUZZ_CHECK(field == model_real_field(v),
               detail() + ", the model gives [" + model_real_field(v) + "]");
    FUZZ_CHECK(field.size() >= 5 && field[0] == ' ', detail());
    const bool minus = field[1] == '-';
    FUZZ_CHECK(
        minus ? std::signbit(v) && v != 0.0f : field[1] == ' ' && (!std::signbit(v) || v == 0.0f),
        detail());
    const std::string body = field.substr(2);
    if (!std::isfinite(v)) {
        FUZZ_CHECK(body == (std::isinf(v) ? "INF" : "NaN"), detail());
        return;
    }
    auto all_digits = [](std::string_view s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    long double relative_bound = 0;
    if (body.size() == 12 && body[1] == '.' && body[8] == 'E') {
        // d.ddddddE+dd: 7 significant digits.
        FUZZ_CHECK(all_digits(body.substr(0, 1)) && body[0] != '0' &&
                       all_digits(body.substr(2, 6)) && (body[9] == '+' || body[9] == '-') &&
                       all_digits(body.substr(10)),
                   detail());
        relative_bound = 0.5e-6L;
    } else {
        // 6 significant digits around a point: "0.dddddd" or X1 digits, ".", 6 - X1 digits.
        const std::size_t point = body.find('.');
        FUZZ_CHECK(point != std::string::npos && point >= 1, detail());
        const std::string integer_part = body.substr(0, point);
        const std::string fraction = body.substr(point + 1);
        FUZZ_CHECK(all_digits(integer_part) && (fraction.empty() || all_digits(fraction)),
                   detail());
        if (integer_part == "0") {
            FUZZ_CHECK(fraction.size() == 6, detail());
        } else {
            FUZZ_CHECK(integer_part[0] != '0' && integer_part.size() + fraction.size() == 6,
                       detail());
        }
        relative_bound = 0.5e-5L;
    }
    // Read back, the field gives v within its rounding.
    const long double shown = std::strtold(body.c_str(), nullptr);
    const long double magnitude = std::fabs(static_cast<long double>(v));
    FUZZ_CHECK(
        std::fabs(shown - magnitude) <= magnitude * (relative_bound * (1 + 1e-9L) + 1e-14L) * 10,
        detail());
    if (v != 0.0f) {
        // Within half a unit of the last digit shown, relative to the leading one.
        FUZZ_CHECK(std::fabs(shown - magnitude) <= shown * relative_bound * 10 * (1 + 1e-9L),
                   detail());
    }
}

std::string sink_output;
std::int32_t collecting_sink(std::string_view bytes) {
    FUZZ_CHECK(bytes.size() <= console_io::transfer_capacity);
    sink_output.append(bytes);
    return 0;
}

void check_records(float first, float second) {
    console_io::ConsoleWriter writer(collecting_sink);
    sink_output.clear();
    writer.write_record(
        {std::string_view("Value"), std::int32_t{-12}, first, std::string_view("end")});
    console_io::ByteBuffer expected(console_io::StatementKind::output);
    console_io::append_real_field(expected, first);
    FUZZ_CHECK(sink_output == " Value -12" + std::string(expected.view()) + " end\r\n",
               sink_output);

    sink_output.clear();
    writer.write_fixed(solver::planar_solution_format, {first, second});
    FUZZ_CHECK(
        sink_output.size() == 27 && sink_output.substr(25) == "\r\n" && sink_output[12] == ',',
        sink_output);
    FUZZ_CHECK(sink_output.substr(0, 12) == model_fixed_field(first, 12, 8) &&
                   sink_output.substr(13, 12) == model_fixed_field(second, 12, 8),
               sink_output);

    sink_output.clear();
    writer.write_fixed(solver::spatial_solution_format, {second, first, second});
    FUZZ_CHECK(sink_output.size() == 40 && sink_output.substr(38) == "\r\n" &&
                   sink_output[12] == ',' && sink_output[25] == ',',
               sink_output);
}

// A sink that fails its `failing_write`-th write (from 1; 0 never) with the
// error code 32, as a broken pipe would.
std::size_t sink_writes = 0;
std::size_t failing_write = 0;
std::int32_t failing_sink(std::string_view bytes) {
    FUZZ_CHECK(!bytes.empty() && bytes.size() <= console_io::transfer_capacity);
    if (++sink_writes == failing_write) {
        return 32;
    }
    sink_output.append(bytes);
    return 0;
}

// A record of a text of `length` bytes reaches the sink whole, in writes of at
// most 256 bytes; when a write fails, nothing more is written, the record is
// not written again, and the report is that of a failed output statement.
void check_long_record(std::size_t length, std::size_t failing) {
    fuzz::reset_fake_operating_system({});
    console_io::ConsoleWriter writer(failing_sink);
    sink_output.clear();
    sink_writes = 0;
    failing_write = failing;
    std::string text(length, 'x');
    for (std::size_t i = 0; i < length; i += 7) {
        text[i] = static_cast<char>('a' + i % 26);
    }
    const std::string record = " " + text + "\r\n";
    const std::size_t writes_needed = (record.size() + 255) / 256;
    const auto statement = [&] { writer.write_record({std::string_view(text)}); };
    const std::optional<std::int32_t> exit_status = fuzz::run_until_process_end(statement);
    if (!exit_status) {
        FUZZ_CHECK(failing == 0 || failing > writes_needed, "a failed write went unreported");
        FUZZ_CHECK(sink_output == record && sink_writes == writes_needed,
                   "the long record arrived otherwise");
        return;
    }
    FUZZ_CHECK(*exit_status == -1 && failing >= 1 && failing <= writes_needed);
    FUZZ_CHECK(sink_writes == failing, "writes after the failed one");
    FUZZ_CHECK(sink_output == record.substr(0, 256 * (failing - 1)),
               "the record was not cut at the failure");
    std::string_view message;
    FUZZ_CHECK(fuzz::is_well_formed_report(fuzz::fake_operating_system().standard_error, "WRITE",
                                           message) &&
                   message == "Fake system error 32",
               fuzz::fake_operating_system().standard_error);
    // The writer is usable again: the failed record is gone.
    failing_write = 0;
    sink_output.clear();
    writer.write_record({});
    FUZZ_CHECK(sink_output == " \r\n", sink_output);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::array<std::uint8_t, 8> bytes{};
    std::memcpy(bytes.data(), data, std::min(size, bytes.size()));
    std::uint32_t first_bits = 0;
    std::uint32_t second_bits = 0;
    std::memcpy(&first_bits, bytes.data(), 4);
    std::memcpy(&second_bits, bytes.data() + 4, 4);
    const float v = std::bit_cast<float>(first_bits);

    for (std::int32_t count = -3; count <= 20; ++count) {
        check_digits(v, count, DigitMode::decimals);
    }
    for (std::int32_t count = 1; count <= 20; ++count) {
        check_digits(v, count, DigitMode::significant);
    }
    for (std::int32_t d = 1; d <= 14; ++d) {
        for (std::int32_t w = d + 3; w <= 17; ++w) {
            check_fixed_field(v, w, d);
        }
    }
    check_real_field(v);
    check_records(v, std::bit_cast<float>(second_bits));
    check_long_record((second_bits >> 4) % 1200, second_bits % 8);
    return 0;
}
