/*
 * Checks that text_to_integer takes an optional sign and the digits up to the first other
 * character, wraps the value into 32 signed bits, and reads back what integer_to_text writes.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "console_io/decimal_conversion.hpp"

namespace console_io {
namespace {

TEST(TextToInteger, WrapsModulo2To32) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // For example, 99999999999 - 23 * 4294967296 = 1215752191. A leading blank is not skipped, so
    // " 5" gives 0.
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
    // The 64-bit counter can step past 2147483647 and end the loop, where a 32-bit one would
    // overflow.
    for (std::int64_t value = -2147483648LL; value <= 2147483647LL; value += 65537 * 31) {
        const auto v = static_cast<std::int32_t>(value);
        EXPECT_EQ(text_to_integer(integer_to_text(v, 1).view()), v);
    }
}

}  // namespace
}  // namespace console_io
