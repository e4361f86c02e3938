/*
 * Checks the text made from an integer and a minimum digit count against a table of expected
 * strings.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "console_io/decimal_conversion.hpp"

namespace console_io {
namespace {

TEST(IntegerToText, WritesSignLeadingZerosAndTheFullRange) {
    struct Case {
        std::int32_t value;
        std::int32_t min_digits;
        const char* text;
    };
    // The minimum counts digits without the sign: -100 with 5 gives "-00100", six characters. Zero
    // with a minimum of 0 has no digits.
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

}  // namespace
}  // namespace console_io
