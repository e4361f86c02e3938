#include "console_io/single_precision.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>

namespace console_io {

// Two neighbouring results stored as singles and read back as doubles: an
// optimiser that merges the two roundings into vector instructions must keep
// them (one release of GCC dropped them, leaving the quotients unrounded).
// External linkage keeps the optimiser from specialising it for the test's
// constants.
[[gnu::noinline]] std::array<double, 2> stored_quotients(const double* dividends,
                                                         const double* divisors) {
    const double first = dividends[0] / divisors[0];
    const double second = dividends[1] / divisors[1];
    return {static_cast<double>(static_cast<float>(first)),
            static_cast<double>(static_cast<float>(second))};
}

namespace {

TEST(ToSingle, RoundsToNearestEvenAndOverflowsToInfinity) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    constexpr float largest = std::numeric_limits<float>::max();
    EXPECT_EQ(to_single(1.0 / 3.0), 1.0f / 3.0f);
    EXPECT_EQ(to_single(1.0 + 0x1p-24), 1.0f);  // a tie goes to the even single
    EXPECT_EQ(to_single(1.0 + 0x1p-24 + 0x1p-50), 1.0f + 0x1p-23f);
    EXPECT_EQ(to_single(0x1.ffffffp127 - 0x1p80), largest);  // just below the halfway point
    EXPECT_EQ(to_single(0x1.ffffffp127), infinity);          // the halfway point
    EXPECT_EQ(to_single(-1e300), -infinity);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(to_single(0x1p-150)), 0u);    // half the least: to zero
    EXPECT_EQ(std::bit_cast<std::uint32_t>(to_single(0x1.8p-150)), 1u);  // above half: the least
    EXPECT_EQ(std::bit_cast<std::uint32_t>(to_single(-0x1p-160)), 0x80000000u);
}

TEST(ToSingle, RoundingsOfNeighbouringResultsAreKeptByTheOptimiser) {
    const double dividends[2] = {1.0, 2.0};
    const double divisors[2] = {3.0, 3.0};
    const std::array<double, 2> stored = stored_quotients(dividends, divisors);
    EXPECT_EQ(stored[0], static_cast<double>(1.0f / 3.0f));
    EXPECT_EQ(stored[1], static_cast<double>(2.0f / 3.0f));
}

}  // namespace
}  // namespace console_io
