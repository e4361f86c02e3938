#include "numeric/double_pair.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "value_bits.hpp"

namespace numeric {
namespace {

using test_support::bits_of;
using test_support::double_with_bits;

std::string hex(double value) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits_of(value)));
    return text;
}

// Operands for every operation: zeros of both signs, ordinary values, the ends
// of the single range and the edges just beyond, subnormals, the double
// range's ends, infinities, and NaNs of both signs, quiet and signalling, with
// and without payloads. No two have the same bits, so that two lanes given
// two different entries can never be mistaken for each other.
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
    double_with_bits(0x7FF8'0000'0000'0000),  // quiet NaN, no payload
    double_with_bits(0xFFF8'0000'0000'0000),  // its negative: x86's default NaN
    double_with_bits(0x7FF8'0000'2000'0001),  // quiet, with a payload
    double_with_bits(0xFFF0'0000'0000'0001),  // negative, signalling, with a payload
};

// The lanes of a pair, or of two doubles, as bits, so that NaNs compare by
// sign and payload and zeros by sign.
template <typename Lanes>
std::array<std::uint64_t, 2> lane_bits(const Lanes& lanes) {
    return {bits_of(lanes[0]), bits_of(lanes[1])};
}

// The lanes of an arithmetic result, as the iteration reads them: the bits of
// a number, and "NaN" for any NaN. The iteration never keeps a NaN that the
// hardware makes (numeric/storing_as_single.hpp evaluates the expression again
// with the defined NaNs), and which operand's NaN the hardware passes on is
// the compiler's choice, since it may swap the operands of + and *.
template <typename Lanes>
std::array<std::string, 2> lane_values(const Lanes& lanes) {
    const auto value = [](double lane) {
        return std::isnan(lane) ? std::string("NaN") : hex(lane);
    };
    return {value(lanes[0]), value(lanes[1])};
}

template <typename Pair>
Pair pair_of(double first, double second) {
    const std::array<double, 2> lanes = {first, second};
    Pair pair;
    load_pair(pair, lanes.data());
    return pair;
}

// Every pair type the code has on this build: the scalar pair always, which
// the builds without vector pairs use, the data-parallel one where the library
// has it, and the WebAssembly SIMD one in the browser build. Each test holds
// for each, with operands that differ from lane to lane, so that a lane read,
// written or generated in the other one's place fails it on any type.
template <typename Pair>
class DoublePairTest : public ::testing::Test {};

#if defined(SOLVER_HAS_SIMD_DOUBLE_PAIR)
using PairTypes = ::testing::Types<ScalarDoublePair, SimdDoublePair>;
#elif defined(SOLVER_HAS_WASM_SIMD_DOUBLE_PAIR)
using PairTypes = ::testing::Types<ScalarDoublePair, WasmSimdDoublePair>;
#else
using PairTypes = ::testing::Types<ScalarDoublePair>;
#endif

class PairTypeNames {
  public:
    template <typename Pair>
    static std::string GetName(int) {
        if (std::is_same_v<Pair, ScalarDoublePair>) {
            return "Scalar";
        }
#if defined(SOLVER_HAS_WASM_SIMD_DOUBLE_PAIR)
        if (std::is_same_v<Pair, WasmSimdDoublePair>) {
            return "WasmSimd";
        }
#endif
        return "DataParallel";
    }
};
TYPED_TEST_SUITE(DoublePairTest, PairTypes, PairTypeNames);

// Loaded, stored, broadcast or generated, each lane holds its own value bit
// for bit: the first lane the first, the second lane the second.
TYPED_TEST(DoublePairTest, EachLaneHoldsItsOwnValueHoweverThePairIsMade) {
    using Pair = TypeParam;
    for (std::size_t i = 0; i < operands.size(); ++i) {
        const double first = operands[i];
        const double second = operands[(i + 1) % operands.size()];
        SCOPED_TRACE(hex(first) + " " + hex(second));
        const std::array<double, 2> lanes = {first, second};
        const auto loaded = pair_of<Pair>(first, second);
        EXPECT_EQ(lane_bits(loaded), lane_bits(lanes));
        std::array<double, 2> stored{};
        store_pair(loaded, stored.data());
        EXPECT_EQ(lane_bits(stored), lane_bits(lanes));
        // The generator is asked for lanes 0 and 1 alone; at() throws for any other.
        const Pair generated([&](std::size_t lane) { return lanes.at(lane); });
        EXPECT_EQ(lane_bits(generated), lane_bits(lanes));
        const Pair both = first;
        EXPECT_EQ(lane_bits(both), (std::array{bits_of(first), bits_of(first)}));
    }
}

// Worked values whose exact results are known: every lane's result is its own
// operands' double operation, correctly rounded to double (1/3, 0.1 + 0.2 and
// the root of 2 are not singles), never its neighbour's.
TYPED_TEST(DoublePairTest, EachLaneIsTheDoubleOperationOnItsOwnOperands) {
    using Pair = TypeParam;
    const Pair lefts = pair_of<Pair>(6.0, 0.1);
    const Pair rights = pair_of<Pair>(1.5, 0.2);
    EXPECT_EQ(lane_bits(lefts + rights), lane_bits(std::array{7.5, 0x1.3333333333334p-2}));
    EXPECT_EQ(lane_bits(lefts - rights), lane_bits(std::array{4.5, -0x1.999999999999ap-4}));
    EXPECT_EQ(lane_bits(lefts * rights), lane_bits(std::array{9.0, 0x1.47ae147ae147cp-6}));
    EXPECT_EQ(lane_bits(lefts / rights), lane_bits(std::array{4.0, 0.5}));
    EXPECT_EQ(lane_bits(pair_of<Pair>(1.0, -7.0) / pair_of<Pair>(3.0, 2.0)),
              lane_bits(std::array{0x1.5555555555555p-2, -3.5}));
    EXPECT_EQ(lane_bits(square_root(pair_of<Pair>(6.25, 2.0))),
              lane_bits(std::array{2.5, 0x1.6a09e667f3bcdp+0}));
    // The absolute value is exact on a NaN too: its sign cleared, its payload kept.
    EXPECT_EQ(lane_bits(absolute(pair_of<Pair>(-2.5, double_with_bits(0xFFF8'0000'2000'0001)))),
              lane_bits(std::array{2.5, double_with_bits(0x7FF8'0000'2000'0001)}));
    EXPECT_EQ(lane_bits(absolute(pair_of<Pair>(-0.0, 3.0))), lane_bits(std::array{0.0, 3.0}));
}

// The same over the special operands, each lane given different ones: the
// pair's lanes agree with the double operations on every zero, subnormal,
// infinity and NaN (whose sign and payload the hardware chooses).
TYPED_TEST(DoublePairTest, EachLaneAgreesWithTheDoubleOperationOnEveryOperand) {
    using Pair = TypeParam;
    const std::size_t n = operands.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            const std::array<double, 2> left = {operands[i], operands[(j + 1) % n]};
            const std::array<double, 2> right = {operands[j], operands[(i + 2) % n]};
            SCOPED_TRACE(hex(left[0]) + " " + hex(left[1]) + ", " + hex(right[0]) + " " +
                         hex(right[1]));
            const auto lefts = pair_of<Pair>(left[0], left[1]);
            const auto rights = pair_of<Pair>(right[0], right[1]);
            EXPECT_EQ(lane_values(lefts + rights),
                      lane_values(std::array{left[0] + right[0], left[1] + right[1]}));
            EXPECT_EQ(lane_values(lefts - rights),
                      lane_values(std::array{left[0] - right[0], left[1] - right[1]}));
            EXPECT_EQ(lane_values(lefts * rights),
                      lane_values(std::array{left[0] * right[0], left[1] * right[1]}));
            EXPECT_EQ(lane_values(lefts / rights),
                      lane_values(std::array{left[0] / right[0], left[1] / right[1]}));
            EXPECT_EQ(lane_values(square_root(lefts)),
                      lane_values(std::array{std::sqrt(left[0]), std::sqrt(left[1])}));
            EXPECT_EQ(lane_bits(absolute(lefts)),
                      lane_bits(std::array{std::fabs(left[0]), std::fabs(left[1])}));
        }
    }
}

// Within the bound only when both lanes are: a lane beyond it, or a NaN, in
// either lane alone makes the pair not within.
TYPED_TEST(DoublePairTest, BothWithinOnlyWhenNeitherLaneIsBeyondTheBoundOrNan) {
    using Pair = TypeParam;
    const double bound = static_cast<double>(std::numeric_limits<float>::max());
    const double beyond = std::nextafter(bound, 1e300);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double first;
        double second;
        bool within;
    };
    const Case cases[] = {
        {0.0, -0.0, true},    {-bound, bound, true},  {1.0e-8, -2.5, true},    {beyond, 0.0, false},
        {0.0, beyond, false}, {-beyond, 1.0, false},  {1.0, -beyond, false},   {nan, 0.0, false},
        {0.0, nan, false},    {infinity, 1.0, false}, {1.0, -infinity, false}, {nan, nan, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(both_within(pair_of<Pair>(c.first, c.second), bound), c.within)
            << hex(c.first) << " " << hex(c.second);
    }
}

// Each lane rounded to the nearest single on its own, ties to the even one,
// subnormal singles included.
TYPED_TEST(DoublePairTest, RoundsEachLaneToTheNearestSingle) {
    using Pair = TypeParam;
    struct Case {
        std::array<double, 2> lanes;
        std::array<double, 2> rounded;
    };
    const Case cases[] = {
        {{1.0 / 3.0, 1.0 + 0x1p-24}, {0x1.555556p-2, 1.0}},  // a tie goes to the even single
        {{1.0 + 0x1.8p-24, -1.0 / 3.0}, {1.0 + 0x1p-23, -0x1.555556p-2}},
        {{-0x1.8p-149, 0x1.4p-149}, {-0x1p-148, 0x1p-149}},  // subnormal singles
        {{0.0, -0.0}, {0.0, -0.0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lane_bits(rounded_to_singles(pair_of<Pair>(c.lanes[0], c.lanes[1]))),
                  lane_bits(c.rounded))
            << hex(c.lanes[0]) << " " << hex(c.lanes[1]);
    }
}

}  // namespace
}  // namespace numeric
