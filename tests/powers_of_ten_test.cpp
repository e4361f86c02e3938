#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "console_io/powers_of_ten.hpp"

namespace console_io {
namespace {

// floor(E * log10(2)) in long double. No E * log10(2) with 0 < |E| <= 681
// comes within 4e-4 of an integer, far more than the error of the product, so
// the floor is exact; the test checks that margin too.
std::int32_t exact_floor_log10_of_power_of_two(std::int32_t binary_exponent) {
    const long double product = binary_exponent * std::log10(2.0L);
    if (binary_exponent != 0) {
        EXPECT_GT(std::fabs(product - std::round(product)), 4e-4L) << binary_exponent;
    }
    return static_cast<std::int32_t>(std::floor(product));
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

TEST(DecimalExponentEstimate, IsExactOverItsStatedRangeWhichHoldsTheExponentsOfEverySingle) {
    // From 2^-149, the smallest subnormal single, to 2^127, the binade of the
    // largest, and on to the ends of the stated range.
    ASSERT_EQ(std::ilogb(std::numeric_limits<float>::denorm_min()), -149);
    ASSERT_EQ(std::ilogb(std::numeric_limits<float>::max()), 127);
    for (std::int32_t binary_exponent = -680; binary_exponent <= 680; ++binary_exponent) {
        EXPECT_EQ(floor_log10_of_power_of_two(binary_exponent),
                  exact_floor_log10_of_power_of_two(binary_exponent))
            << "2^" << binary_exponent;
    }
}

TEST(DecimalExponentEstimate, FailsFirstJustBeyondItsStatedRange) {
    // 2^681 lies just above 10^205, 2^-681 just below 10^-205.
    EXPECT_EQ(exact_floor_log10_of_power_of_two(681), 205);
    EXPECT_EQ(floor_log10_of_power_of_two(681), 204);
    EXPECT_EQ(exact_floor_log10_of_power_of_two(-681), -206);
    EXPECT_EQ(floor_log10_of_power_of_two(-681), -205);
}

}  // namespace
}  // namespace console_io
