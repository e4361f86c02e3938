#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "console_io/decimal_conversion.hpp"
#include "value_bits.hpp"

namespace console_io {
namespace {

using test_support::single_with_bits;

std::string all_digits(const RealDigits& result) {
    return std::string(result.digits.begin(), result.digits.end());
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

}  // namespace
}  // namespace console_io
