#include "numeric/single_precision.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>

namespace numeric {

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

// NaNs of both signs, quiet and signalling, with payloads, converted as x86
// and ARM processors convert them: made quiet, the sign kept, and the payload
// bits that both formats hold kept, the top 22 of the double's below its quiet
// bit. The conversions work on the bits, so that a build for a machine that
// leaves a converted NaN's sign and payload open gives these too.
struct NanConversion {
    std::uint32_t single;
    std::uint64_t wide;          // the single widened
    std::uint64_t double_value;  // a double that narrows to the single
};

constexpr NanConversion nan_conversions[] = {
    {0x7FC0'0000, 0x7FF8'0000'0000'0000, 0x7FF8'0000'0000'0000},  // quiet, no payload
    {0xFFC0'0000, 0xFFF8'0000'0000'0000, 0xFFF8'0000'1FFF'FFFF},  // negative; low bits dropped
    {0x7FFF'FFFF, 0x7FFF'FFFF'E000'0000, 0x7FFF'FFFF'FFFF'FFFF},  // every payload bit
    {0xFFFF'FFFF, 0xFFFF'FFFF'E000'0000, 0xFFFF'FFFF'E000'0000},
    {0x7FC0'0001, 0x7FF8'0000'2000'0000, 0x7FF0'0000'2000'0000},  // signalling double made quiet
    {0xFFC0'1234, 0xFFF8'0246'8000'0000, 0xFFF0'0246'8000'0001},
    {0xFFE0'0000, 0xFFFC'0000'0000'0000, 0xFFF4'0000'0000'0000},
};

TEST(NanConversion, NarrowingKeepsTheSignAndTheTopOfThePayload) {
    for (const NanConversion& c : nan_conversions) {
        const double value = std::bit_cast<double>(c.double_value);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(to_single(value)), c.single)
            << std::hex << c.double_value;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(nan_to_single(value)), c.single)
            << std::hex << c.double_value;
        const double widened = std::bit_cast<double>(c.wide);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(to_single(widened)), c.single) << std::hex << c.wide;
    }
}

TEST(NanConversion, WideningKeepsTheSignAndThePayloadAndMakesItQuiet) {
    for (const NanConversion& c : nan_conversions) {
        const float value = std::bit_cast<float>(c.single);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(to_double(value)), c.wide) << std::hex << c.single;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(nan_to_double(value)), c.wide)
            << std::hex << c.single;
    }
    // A signalling single is made quiet.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(to_double(std::bit_cast<float>(0xFF80'0001u))),
              0xFFF8'0000'2000'0000u);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(to_double(std::bit_cast<float>(0x7FA0'0000u))),
              0x7FFC'0000'0000'0000u);
}

// On the processors the programs are built for natively, the hardware's own
// conversions agree with the conversions on the bits; where they would not,
// the programs' results would depend on the build.
TEST(NanConversion, TheBitsAreTheHardwaresConversions) {
    for (const NanConversion& c : nan_conversions) {
        volatile double narrowed_from = std::bit_cast<double>(c.double_value);
        volatile float widened_from = std::bit_cast<float>(c.single);
        const auto hardware_single = static_cast<float>(narrowed_from);
        const auto hardware_double = static_cast<double>(widened_from);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(hardware_single), c.single)
            << std::hex << c.double_value;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(hardware_double), c.wide) << std::hex << c.single;
    }
}

TEST(ToDouble, WidensEveryNumberExactly) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    for (const float value : {0.0f, -0.0f, 1.0f / 3.0f, -std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::denorm_min(), infinity, -infinity}) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(to_double(value)),
                  std::bit_cast<std::uint64_t>(static_cast<double>(value)))
            << value;
    }
}

}  // namespace
}  // namespace numeric
