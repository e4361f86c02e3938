// Fuzz target: text_to_real on arbitrary tokens.
//
// The input is the token, whole. Properties:
// - an independent model of the conversion gives the same bits (for exponents
//   within the 32-bit range; beyond it the result is a zero or an infinity of
//   the noted sign, as console_io documents);
// - a text whose digit integer N stays below 2^53 and whose shift t lies
//   between -22 and 22 gives (float)(the correctly rounded double of the
//   text), by std::strtod on the text's leading part written in C syntax;
// - any other text whose shift lies within +-308 gives the single that strtod
//   gives after rounding once, or one of its two neighbours;
// - the sign of a result that is not a NaN is the noted sign, and a NaN has
//   the bit pattern 0x7FFFFFFF or 0xFFFFFFFF;
// - power_of_ten agrees with its model and is exact up to 10^22.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "console_io/decimal_conversion.hpp"
#include "console_io/powers_of_ten.hpp"
#include "fuzz/fake_operating_system.hpp"
#include "fuzz/power_of_ten_model.hpp"

namespace {

using fuzz_models::model_power_of_ten;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The leading part of a text as the conversion reads it.
struct Reading {
    bool negative = false;
    bool special = false;  // an infinity or a NaN
    float special_value = 0;
    std::uint64_t n = 0;     // the digit integer N
    std::int64_t s = 0;      // the decimal shift s
    std::int64_t e = 0;      // the exponent, saturated far beyond the 32-bit range
    bool e_in_range = true;  // |e| and |e + s| fit 32 bits
    // The leading part in C syntax for strtod: digits, point, digits, "e", exponent.
    std::string c_text;
};

Reading model_reading(std::string_view text) {
    Reading r;
    std::size_t i = 0;
    auto c = [&]() -> char { return i < text.size() ? text[i] : '\0'; };
    while (c() == ' ' || c() == '\t') {
        ++i;
    }
    if (c() == '+' || c() == '-') {
        r.negative = c() == '-';
        ++i;
    }
    if (c() == 'I' || c() == 'i') {
        r.special = true;
        r.special_value = r.negative ? -INFINITY : INFINITY;
        return r;
    }
    if (c() == 'N' || c() == 'n') {
        r.special = true;
        r.special_value = std::bit_cast<float>(r.negative ? 0xFFFF'FFFFu : 0x7FFF'FFFFu);
        return r;
    }
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    // Takes digit d into N when N * 10 + d stays at most 2^64 - 1.
    auto fits = [&](unsigned d) {
        const unsigned __int128 next = static_cast<unsigned __int128>(r.n) * 10u + d;
        if (next > most) {
            return false;
        }
        r.n = static_cast<std::uint64_t>(next);
        return true;
    };
    std::string integer_digits = "0";
    std::string fraction_digits;
    while (is_digit(c())) {
        integer_digits += c();
        if (!fits(static_cast<unsigned>(c() - '0'))) {
            r.s += 1;
        }
        ++i;
    }
    if (c() == '.') {
        ++i;
        std::int64_t pending = 0;
        while (is_digit(c())) {
            fraction_digits += c();
            if (c() == '0') {
                ++pending;
            } else {
                for (; pending > 0; --pending) {
                    if (fits(0)) {
                        r.s -= 1;
                    }
                }
                if (fits(static_cast<unsigned>(c() - '0'))) {
                    r.s -= 1;
                }
            }
            ++i;
        }
    }
    const char letter = static_cast<char>(c() & ~0x20);
    if (letter == 'E' || letter == 'D') {
        ++i;
    }
    bool exponent_negative = false;
    if (c() == '+' || c() == '-') {
        exponent_negative = c() == '-';
        ++i;
    }
    std::string exponent_digits;
    std::int64_t e = 0;
    while (is_digit(c())) {
        exponent_digits += c();
        if (e < (std::int64_t{1} << 50)) {
            e = e * 10 + (c() - '0');
        }
        ++i;
    }
    r.e = exponent_negative ? -e : e;
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    r.e_in_range = r.e >= lo && r.e <= hi && r.e + r.s >= lo && r.e + r.s <= hi;
    r.c_text = (r.negative ? "-" : "") + integer_digits + "." + fraction_digits + "0e" +
               (exponent_negative ? "-" : "+") + (exponent_digits.empty() ? "0" : exponent_digits);
    return r;
}

// The IEEE narrowing of a double to a single. A double beyond the single range
// may not go through a cast: at or above the midpoint between the largest single
// and 2^128 it rounds to an infinity, below it to the largest single.
float narrow(double y) {
    constexpr double largest = std::numeric_limits<float>::max();
    if (std::fabs(y) > largest && !std::isinf(y)) {
        const float magnitude =
            std::fabs(y) >= 0x1.ffffffp127 ? INFINITY : std::numeric_limits<float>::max();
        return y > 0 ? magnitude : -magnitude;
    }
    return static_cast<float>(y);
}

// The scaling and narrowing, for a reading with its exponent in range.
float model_value(const Reading& r) {
    const auto t = static_cast<std::int32_t>(r.e + r.s);
    double y = 0.0;
    if (r.n != 0) {
        // Chop N to its 53 leading bits.
        const int length = 64 - std::countl_zero(r.n);
        const int dropped = length > 53 ? length - 53 : 0;
        y = std::ldexp(static_cast<double>(r.n >> dropped), dropped);
    }
    if (r.n == 0 && t > 308) {
        y = 0.0;  // all digits zero: a zero whatever the shift
    } else if (t > 0) {
        y = y * model_power_of_ten(t);
    } else if (t < 0) {
        y = y / model_power_of_ten(-t);
    }
    if (r.negative) {
        y = -y;
    }
    return narrow(y);
}

std::uint32_t bits(float v) {
    return std::bit_cast<std::uint32_t>(v);
}

std::string hex(float v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", bits(v));
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const float result = console_io::text_to_real(text);
    const Reading reading = model_reading(text);
    const auto detail = [&] {
        return std::string("text [" + std::string(text) + "] gave " + hex(result));
    };

    if (reading.special) {
        FUZZ_CHECK(bits(result) == bits(reading.special_value), detail());
        return 0;
    }
    FUZZ_CHECK(!std::isnan(result), detail());
    FUZZ_CHECK(std::signbit(result) == reading.negative, detail());

    if (!reading.e_in_range) {
        // Out of the 32-bit range: console_io saturates the exponent.
        FUZZ_CHECK(result == 0.0f || std::isinf(result), detail());
        if (reading.n == 0) {
            FUZZ_CHECK(result == 0.0f, detail());
        }
        return 0;
    }
    const float expected = model_value(reading);
    FUZZ_CHECK(bits(result) == bits(expected), detail() + ", the model " + hex(expected));

    const std::int64_t t = reading.e + reading.s;
    if (t >= 1 && t <= 400) {
        const double power = console_io::power_of_ten(static_cast<std::int32_t>(t));
        FUZZ_CHECK(power == model_power_of_ten(static_cast<std::int32_t>(t)), detail());
        if (t <= 22) {
            FUZZ_CHECK(power == std::strtod(("1e" + std::to_string(t)).c_str(), nullptr), detail());
        }
    }

    // The correctly rounded double of the text, rounded once more to single.
    const double correct_double = std::strtod(reading.c_text.c_str(), nullptr);
    const float correct = narrow(correct_double);
    if (reading.n < (std::uint64_t{1} << 53) && t >= -22 && t <= 22) {
        FUZZ_CHECK(bits(result) == bits(correct),
                   detail() + ", strtod of [" + reading.c_text + "] " + hex(correct));
    } else if (t >= -308 && t <= 308) {
        const bool near = result == correct || result == std::nextafterf(correct, INFINITY) ||
                          result == std::nextafterf(correct, -INFINITY);
        FUZZ_CHECK(near, detail() + ", strtod of [" + reading.c_text + "] " + hex(correct));
    }
    return 0;
}
