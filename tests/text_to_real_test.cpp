#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "console_io/decimal_conversion.hpp"
#include "value_bits.hpp"

namespace console_io {
namespace {

using test_support::bits_of;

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
        RealTextCase{"--5", 0x80000000u}, RealTextCase{"\t \t+.5", bits_of(0.5f)},
        RealTextCase{"123456789012345678901234567890", bits_of(1.2345679e29f)},
        RealTextCase{"18446744073709551620", 0x5F800000u},  // 2^64
        // At N = (2^64 - 1) / 10 only the digits 0 to 5 fit: the 6 of 2^64 is
        // dropped, the 5 of 2^64 - 1 taken; either way the single is 2^64.
        RealTextCase{"18446744073709551616", 0x5F800000u},
        RealTextCase{"18446744073709551615", 0x5F800000u},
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

}  // namespace
}  // namespace console_io
