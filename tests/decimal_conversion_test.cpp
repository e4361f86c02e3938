#include "console_io/decimal_conversion.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "value_bits.hpp"

namespace console_io {
namespace {

using test_support::bits_of;
using test_support::single_with_bits;

std::string all_digits(const RealDigits& result) {
    return std::string(result.digits.begin(), result.digits.end());
}

TEST(PowerOfTen, IsExactUpTo22AndCarriesTheRoundingOfItsProductChain) {
    double exact = 1.0;
    for (std::int32_t n = 1; n <= 22; ++n) {
        exact *= 10.0;
        EXPECT_EQ(power_of_ten(n), exact) << n;
    }
    // 10^23 is 10^7 * 10^16, rounded once: the double just above 1e23.
    EXPECT_EQ(power_of_ten(23), 1e7 * 1e16);
    EXPECT_EQ(power_of_ten(32), 1e32);
    EXPECT_GT(power_of_ten(33), 1e33);  // one unit in the last place too large
    EXPECT_TRUE(std::isfinite(power_of_ten(308)));
    EXPECT_TRUE(std::isinf(power_of_ten(309)));
    EXPECT_TRUE(std::isinf(power_of_ten(std::numeric_limits<std::int32_t>::max())));
}

struct DigitsCase {
    float value;
    std::int32_t count;
    DigitMode mode;
    const char* leading_digits;  // compared with as many leading digits
    std::int32_t exponent;
};

class RealToDigits : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(RealToDigits, GivesTheDigitsAndExponent) {
    const DigitsCase& c = GetParam();
    const RealDigits result = real_to_digits(c.value, c.count, c.mode);
    const std::string digits = all_digits(result);
    EXPECT_EQ(digits.substr(0, std::string(c.leading_digits).size()), c.leading_digits)
        << "value " << c.value << " count " << c.count;
    EXPECT_EQ(result.exponent, c.exponent) << "value " << c.value << " count " << c.count;
}

constexpr auto decimals = DigitMode::decimals;
constexpr auto significant = DigitMode::significant;

INSTANTIATE_TEST_SUITE_P(
    TableOfCases, RealToDigits,
    ::testing::Values(
        DigitsCase{0.1f, 8, decimals, "10000000000000000000", 0},
        DigitsCase{1.0e-7f, 7, significant, "1000000", -6},
        DigitsCase{0.125f, 2, decimals, "13", 0},  // half up, not half even
        DigitsCase{0.375f, 2, decimals, "38", 0}, DigitsCase{2.5f, 0, decimals, "3", 1},
        DigitsCase{0.5f, 0, decimals, "1", 1},
        // 99.5 / 10 is 9.9499999999999993 in double precision: no rounding.
        DigitsCase{99.5f, 0, decimals, "99499999", 2}, DigitsCase{0.005f, 2, decimals, "4", -2},
        DigitsCase{6.0e-9f, 8, decimals, "1", -7},
        DigitsCase{1.0e-9f, 8, decimals, "99999997", -9},  // T = 0: unrounded digits
        DigitsCase{9.999999f, 4, decimals, "10000090000000000000", 2},
        DigitsCase{std::numeric_limits<float>::max(), 7, significant, "34028234", 39},
        DigitsCase{std::numeric_limits<float>::denorm_min(), 7, significant, "14012984", -44},
        DigitsCase{16777216.0f, 9, significant, "167772200", 8},
        // One significant digit: the second digit decides, and only it becomes
        // '0'; the digits after it keep their generated values.
        DigitsCase{0.25f, 1, significant, "30000000", 0},
        DigitsCase{0.14f, 1, significant, "14000000", 0},
        DigitsCase{0.95f, 1, significant, "94999998", 0},  // 0.949999988: nothing rounded
        DigitsCase{0.96f, 1, significant, "10999997", 1},  // the carry passes D1
        // With 8 decimals the 8th digit both shows and rounds.
        DigitsCase{3.14159265f, 8, decimals, "314159300", 1},
        DigitsCase{1.0f / 3.0f, 8, decimals, "33333334", 0},
        DigitsCase{2.0f / 3.0f, 8, decimals, "66666670", 0},
        DigitsCase{12.345678f, 8, decimals, "12345680", 2},
        // Negative values give the digits of their magnitude.
        DigitsCase{-0.25f, 8, decimals, "25000000", 0},
        // Counts far outside the usual ones neither overflow nor misplace the rounding.
        DigitsCase{1.5f, std::numeric_limits<std::int32_t>::max(), decimals, "15000000", 1},
        DigitsCase{1.5f, std::numeric_limits<std::int32_t>::min(), decimals, "15000000", 1},
        DigitsCase{1.5f, std::numeric_limits<std::int32_t>::max(), significant, "15000000", 1}));

TEST(RealToDigitsSpecial, ZerosInfinitiesAndNaNs) {
    for (float zero : {0.0f, -0.0f}) {
        const RealDigits result = real_to_digits(zero, 8, decimals);
        EXPECT_EQ(all_digits(result), std::string(20, '0'));
        EXPECT_EQ(result.exponent, 0);
    }
    const float infinity = std::numeric_limits<float>::infinity();
    for (float value : {infinity, -infinity}) {
        const RealDigits result = real_to_digits(value, 7, significant);
        EXPECT_EQ(all_digits(result), "INF" + std::string(17, ' '));
        EXPECT_EQ(result.exponent, 0);
    }
    for (std::uint32_t nan_bits : {0x7FC00000u, 0xFFC00000u, 0x7FFFFFFFu, 0x7F800001u}) {
        const RealDigits result = real_to_digits(single_with_bits(nan_bits), 7, decimals);
        EXPECT_EQ(all_digits(result), "NaN" + std::string(17, ' '));
        EXPECT_EQ(result.exponent, 0);
    }
}

// The scaling must bring every finite single into [1, 10) before the digits are
// generated; the scaled value grows with the magnitude, so the two ends of every
// binade bound it. Checked for every binade, subnormal ones included.
TEST(RealToDigitsSpecial, EveryBinadeStartsWithANonZeroDigitAndEndsTheDigitsWithZeros) {
    for (std::uint32_t exponent_bits = 0; exponent_bits < 255; ++exponent_bits) {
        for (std::uint32_t fraction : {0x000001u, 0x400000u, 0x7FFFFFu, 0x000000u}) {
            const std::uint32_t bits = (exponent_bits << 23) | fraction;
            if (bits == 0) {
                continue;
            }
            const RealDigits result = real_to_digits(single_with_bits(bits), 8, significant);
            EXPECT_GE(result.digits[0], '1') << std::hex << bits;
            EXPECT_LE(result.digits[0], '9') << std::hex << bits;
            for (std::size_t i = 0; i < 8; ++i) {
                EXPECT_TRUE(result.digits[i] >= '0' && result.digits[i] <= '9') << std::hex << bits;
            }
            EXPECT_EQ(all_digits(result).substr(8), std::string(12, '0')) << std::hex << bits;
        }
    }
}

TEST(IntegerToText, WritesSignLeadingZerosAndTheFullRange) {
    struct Case {
        std::int32_t value;
        std::int32_t min_digits;
        const char* text;
    };
    const Case cases[] = {
        {0, 1, "0"},
        {7, 5, "00007"},
        {-100, 5, "-00100"},
        {-7, 1, "-7"},
        {0, 0, ""},
        {2147483647, 1, "2147483647"},
        {-2147483647 - 1, 1, "-2147483648"},
        {42, 100, "0000000000000000000000000000000000000000000000000000000000000042"},
        {-42, 100, "-0000000000000000000000000000000000000000000000000000000000000042"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(integer_to_text(c.value, c.min_digits).view(), c.text) << c.value;
    }
}

struct RealTextCase {
    const char* text;
    std::uint32_t bits;
};

class TextToReal : public ::testing::TestWithParam<RealTextCase> {};

TEST_P(TextToReal, GivesTheSingle) {
    EXPECT_EQ(bits_of(text_to_real(GetParam().text)), GetParam().bits)
        << "[" << GetParam().text << "] gives " << text_to_real(GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    TableOfCases, TextToReal,
    ::testing::Values(
        RealTextCase{"0.1", bits_of(0.1f)}, RealTextCase{"  -3", bits_of(-3.0f)},
        RealTextCase{".5", bits_of(0.5f)}, RealTextCase{"5.", bits_of(5.0f)},
        RealTextCase{"-.5E+1", bits_of(-5.0f)}, RealTextCase{"1D2", bits_of(100.0f)},
        RealTextCase{"1d-2", bits_of(0.01f)}, RealTextCase{"1.5+3", bits_of(1500.0f)},
        RealTextCase{"1-5", bits_of(1.0e-5f)}, RealTextCase{"1.5.3", bits_of(1.5f)},
        RealTextCase{"1e5e6", bits_of(100000.0f)}, RealTextCase{"-0", 0x80000000u},
        RealTextCase{"-0.0E0", 0x80000000u}, RealTextCase{"+", 0x00000000u},
        RealTextCase{"-", 0x80000000u}, RealTextCase{"E5", 0x00000000u},
        RealTextCase{"--5", 0x80000000u},
        RealTextCase{"123456789012345678901234567890", bits_of(1.2345679e29f)},
        RealTextCase{"18446744073709551620", 0x5F800000u},  // 2^64
        // At N = (2^64 - 1) / 10 only the digits 0 to 5 fit: the 6 of 2^64 is dropped.
        RealTextCase{"18446744073709551616", 0x5F800000u},
        // Rounded twice: first to double, then to single.
        RealTextCase{"1.0000000596046448", bits_of(1.0f)},
        RealTextCase{"1.000000536441803", 0x3F800004u}, RealTextCase{"3.4028235e38", 0x7F7FFFFFu},
        // Seventeen and more digits, as another program prints a double: N needs
        // more than 53 bits and is chopped, which decides the single next to the
        // midpoint between two. Rounding N to the nearest double would give the
        // single above in the first, second and fourth; a chop to 52 bits, the
        // single below in the third.
        RealTextCase{"6.8682839870452879", 0x40DBC8FBu},
        RealTextCase{"0.20248948782682419", 0x3E4F5967u},
        RealTextCase{"15.449962139129638", 0x4177330Cu},
        RealTextCase{"11529215595824284673", 0x5F200000u},  // 2^63 + 2^61 + 2^39 + 2^10 + 1
        // All twenty digits fit; without the last the single above would come.
        RealTextCase{"18056714863744386577", 0x5F7A9656u},
        RealTextCase{"3.4028236e38", 0x7F800000u}, RealTextCase{"1E400", 0x7F800000u},
        RealTextCase{"1E-400", 0x00000000u}, RealTextCase{"1e-45", 0x00000001u},
        RealTextCase{"8e-46", 0x00000001u}, RealTextCase{"7e-46", 0x00000000u},
        RealTextCase{"1.17549435E-38", 0x00800000u}, RealTextCase{"inf", 0x7F800000u},
        RealTextCase{"Infinity", 0x7F800000u}, RealTextCase{"-Inf", 0xFF800000u},
        RealTextCase{"nan", 0x7FFFFFFFu}, RealTextCase{"-nan", 0xFFFFFFFFu},
        RealTextCase{"n", 0x7FFFFFFFu},
        // Trailing zeros after the point cost nothing; leading zeros keep the digits.
        RealTextCase{"0.000000000000000000000000000000000000001", 0x000AE398u},
        RealTextCase{"1.50000000000000000000000000000000000000", bits_of(1.5f)},
        // Zeros between digits go in while they fit (N = 10^19, s = -20); the
        // rest, and the digit after them, are dropped without moving the point.
        RealTextCase{"0.1000000000000000000000000000001", bits_of(0.1f)},
        // Exponents and shifts beyond the 32-bit range saturate.
        RealTextCase{"1e99999999999", 0x7F800000u}, RealTextCase{"-1e-99999999999", 0x80000000u},
        RealTextCase{"1e4294967296", 0x7F800000u}, RealTextCase{"-1e4294967297", 0xFF800000u},
        // All digits zero: a zero of the noted sign whatever the shift.
        RealTextCase{"0e400", 0x00000000u}, RealTextCase{"-0e999", 0x80000000u},
        RealTextCase{"-0.000e99999999999", 0x80000000u}));

TEST(TextToReal, StopsAtTheFirstCharacterThatDoesNotFit) {
    EXPECT_EQ(text_to_real(std::string_view("2.5\0"
                                            "9",
                                            5)),
              2.5f);
    EXPECT_EQ(text_to_real("7x1"), 7.0f);
    EXPECT_EQ(text_to_real(""), 0.0f);
}

TEST(TextToInteger, WrapsModulo2To32) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    const Case cases[] = {
        {"2147483647", 2147483647},
        {"2147483648", -2147483647 - 1},
        {"-2147483648", -2147483647 - 1},
        {"4294967296", 0},
        {"4294967297", 1},
        {"99999999999", 1215752191},
        {"007", 7},
        {"+", 0},
        {"-", 0},
        {"-7", -7},
        {"+7", 7},
        {"12a3", 12},
        {"", 0},
        {" 5", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_to_integer(c.text), c.value) << c.text;
    }
}

TEST(TextToInteger, RoundTripsIntegerText) {
    for (std::int64_t value = -2147483648LL; value <= 2147483647LL; value += 65537 * 31) {
        const auto v = static_cast<std::int32_t>(value);
        EXPECT_EQ(text_to_integer(integer_to_text(v, 1).view()), v);
    }
}

}  // namespace
}  // namespace console_io
