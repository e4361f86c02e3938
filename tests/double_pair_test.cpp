#include "numeric/double_pair.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace numeric {
namespace {

double with_bits(std::uint64_t bits) {
    return std::bit_cast<double>(bits);
}

// Operands for every operation: zeros of both signs, ordinary values, the ends
// of the single range and the edges just beyond, subnormals, the double
// range's ends, infinities, and NaNs of both signs, quiet and signalling, with
// and without payloads.
const std::vector<double> operands = {
    0.0,
    -0.0,
    1.0,
    -2.5,
    1.0 / 3.0,
    1.0e-8,
    static_cast<double>(std::numeric_limits<float>::max()),
    -static_cast<double>(std::numeric_limits<float>::max()),
    0x1.ffffffp127,  // halfway to the next power of two: beyond the single range
    std::numeric_limits<double>::denorm_min(),
    -std::numeric_limits<double>::min(),
    std::numeric_limits<double>::max(),
    -std::numeric_limits<double>::max(),
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
    with_bits(0x7FF8'0000'0000'0000),  // quiet NaN, no payload
    with_bits(0xFFF8'0000'0000'0000),  // its negative: x86's default NaN
    with_bits(0x7FF8'0000'2000'0001),  // quiet, with a payload
    with_bits(0xFFF0'0000'0000'0001),  // negative, signalling, with a payload
};

std::uint64_t bits_of(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

std::string hex(double value) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits_of(value)));
    return text;
}

// The lanes of a pair, as bits, so that NaNs compare by sign and payload.
template <typename Pair>
std::array<std::uint64_t, 2> lane_bits(const Pair& pair) {
    return {bits_of(pair[0]), bits_of(pair[1])};
}

// The lanes of an arithmetic result, as the iteration reads them: the bits of
// a number, and "NaN" for any NaN. The iteration never keeps a NaN that the
// hardware makes (numeric/storing_as_single.hpp evaluates the expression again
// with the defined NaNs), and which operand's NaN the hardware passes on is
// the compiler's choice, since it may swap the operands of + and *.
template <typename Pair>
std::array<std::string, 2> lane_values(const Pair& pair) {
    const auto value = [](double lane) {
        return std::isnan(lane) ? std::string("NaN") : hex(lane);
    };
    return {value(pair[0]), value(pair[1])};
}

template <typename Pair>
Pair pair_of(double first, double second) {
    const std::array<double, 2> lanes = {first, second};
    Pair pair;
    load_pair(pair, lanes.data());
    return pair;
}

// The two-lane scalar pair holds what it is given and hands it back bit for
// bit, broadcasts one double to both lanes and takes each lane from a
// generator.
TEST(ScalarDoublePair, LoadsStoresAndBroadcastsEveryBitPattern) {
    for (const double first : operands) {
        for (const double second : operands) {
            const auto pair = pair_of<ScalarDoublePair>(first, second);
            std::array<double, 2> stored{};
            store_pair(pair, stored.data());
            EXPECT_EQ(bits_of(stored[0]), bits_of(first)) << hex(first);
            EXPECT_EQ(bits_of(stored[1]), bits_of(second)) << hex(second);
        }
        const ScalarDoublePair both = first;
        EXPECT_EQ(lane_bits(both), (std::array{bits_of(first), bits_of(first)})) << hex(first);
        const ScalarDoublePair generated([&](std::size_t lane) { return lane == 0 ? first : 0.5; });
        EXPECT_EQ(lane_bits(generated), (std::array{bits_of(first), bits_of(0.5)})) << hex(first);
    }
}

// Each lane of the scalar pair is the processor's own operation on doubles.
TEST(ScalarDoublePair, EachLaneIsTheDoubleOperation) {
    for (const double left : operands) {
        for (const double right : operands) {
            SCOPED_TRACE(hex(left) + " " + hex(right));
            const auto lefts = pair_of<ScalarDoublePair>(left, right);
            const auto rights = pair_of<ScalarDoublePair>(right, left);
            EXPECT_EQ(lane_values(lefts + rights),
                      lane_values(std::array{left + right, right + left}));
            EXPECT_EQ(lane_values(lefts - rights),
                      lane_values(std::array{left - right, right - left}));
            EXPECT_EQ(lane_values(lefts * rights),
                      lane_values(std::array{left * right, right * left}));
            EXPECT_EQ(lane_values(lefts / rights),
                      lane_values(std::array{left / right, right / left}));
            EXPECT_EQ(lane_values(square_root(lefts)),
                      lane_values(std::array{std::sqrt(left), std::sqrt(right)}));
            // The absolute value is exact on a NaN too: its sign cleared, its payload kept.
            EXPECT_EQ(lane_bits(absolute(lefts)),
                      lane_bits(std::array{std::fabs(left), std::fabs(right)}));
        }
    }
}

TEST(ScalarDoublePair, BothWithinTheBoundOnlyWhenNeitherLaneIsBeyondItOrNan) {
    const double bound = static_cast<double>(std::numeric_limits<float>::max());
    for (const double first : operands) {
        for (const double second : operands) {
            const bool expected = std::fabs(first) <= bound && std::fabs(second) <= bound;
            EXPECT_EQ(both_within(pair_of<ScalarDoublePair>(first, second), bound), expected)
                << hex(first) << " " << hex(second);
        }
    }
    EXPECT_TRUE(both_within(pair_of<ScalarDoublePair>(-bound, bound), bound));
    EXPECT_FALSE(both_within(pair_of<ScalarDoublePair>(0.0, std::nextafter(bound, 1e300)), bound));
}

TEST(ScalarDoublePair, RoundsEachLaneToTheNearestSingle) {
    const auto rounded = rounded_to_singles(pair_of<ScalarDoublePair>(1.0 / 3.0, 1.0 + 0x1p-24));
    EXPECT_EQ(rounded[0], static_cast<double>(1.0f / 3.0f));
    EXPECT_EQ(rounded[1], 1.0);  // a tie goes to the even single
}

#if defined(SOLVER_HAS_SIMD_DOUBLE_PAIR)
// The build's pair is the data-parallel one here; the scalar pair, which the
// builds without it use, must give the same bits for every operation the
// iteration uses, NaNs included, on every pair of operands.
TEST(ScalarDoublePair, GivesTheBitsOfTheDataParallelPair) {
    static_assert(std::is_same_v<DoublePair, SimdDoublePair>);
    const double bound = static_cast<double>(std::numeric_limits<float>::max());
    for (const double left : operands) {
        for (const double right : operands) {
            SCOPED_TRACE(hex(left) + " " + hex(right));
            const auto scalar_lefts = pair_of<ScalarDoublePair>(left, right);
            const auto scalar_rights = pair_of<ScalarDoublePair>(right, left);
            const auto simd_lefts = pair_of<SimdDoublePair>(left, right);
            const auto simd_rights = pair_of<SimdDoublePair>(right, left);
            EXPECT_EQ(lane_values(scalar_lefts + scalar_rights),
                      lane_values(simd_lefts + simd_rights));
            EXPECT_EQ(lane_values(scalar_lefts - scalar_rights),
                      lane_values(simd_lefts - simd_rights));
            EXPECT_EQ(lane_values(scalar_lefts * scalar_rights),
                      lane_values(simd_lefts * simd_rights));
            EXPECT_EQ(lane_values(scalar_lefts / scalar_rights),
                      lane_values(simd_lefts / simd_rights));
            EXPECT_EQ(lane_values(square_root(scalar_lefts)), lane_values(square_root(simd_lefts)));
            EXPECT_EQ(lane_bits(absolute(scalar_lefts)), lane_bits(absolute(simd_lefts)));
            EXPECT_EQ(lane_bits(ScalarDoublePair(left)), lane_bits(SimdDoublePair(left)));
            const bool within = both_within(scalar_lefts, bound);
            EXPECT_EQ(within, both_within(simd_lefts, bound));
            if (within) {
                EXPECT_EQ(lane_bits(rounded_to_singles(scalar_lefts)),
                          lane_bits(rounded_to_singles(simd_lefts)));
            }
            const auto lane_value = [&](std::size_t lane) { return lane == 0 ? left : right; };
            EXPECT_EQ(lane_bits(ScalarDoublePair(lane_value)),
                      lane_bits(SimdDoublePair(lane_value)));
            std::array<double, 2> scalar_stored{};
            std::array<double, 2> simd_stored{};
            store_pair(scalar_lefts, scalar_stored.data());
            store_pair(simd_lefts, simd_stored.data());
            EXPECT_EQ(lane_bits(scalar_stored), lane_bits(simd_stored));
        }
    }
}
#endif

}  // namespace
}  // namespace numeric
