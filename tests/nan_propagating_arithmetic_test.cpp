// The double-precision operations with defined NaNs, whatever the processor
// makes of them.
#include "numeric/nan_propagating_arithmetic.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "value_bits.hpp"

namespace numeric::nan_propagating {
namespace {

using test_support::bits_of;
using test_support::double_with_bits;

// Sign bit and quiet bit set, payload zero.
constexpr std::uint64_t default_nan = 0xFFF8'0000'0000'0000;
// This NaN and the next differ in sign and payload, so the result's bits tell which operand came
// through.
constexpr std::uint64_t positive_nan = 0x7FF8'0000'0000'1234;
constexpr std::uint64_t negative_nan = 0xFFF8'0000'0000'5678;

// With two NaNs the first operand wins; a single NaN comes through from either side with its sign
// and payload unchanged.
TEST(NanPropagatingArithmetic, EveryOperationFollowsTheSameNanRules) {
    using Operation = double (*)(double, double);
    const struct {
        const char* name;
        Operation operation;
    } operations[] = {
        {"add", add}, {"subtract", subtract}, {"multiply", multiply}, {"divide", divide}};
    const double positive = double_with_bits(positive_nan);
    const double negative = double_with_bits(negative_nan);
    for (const auto& op : operations) {
        SCOPED_TRACE(op.name);
        EXPECT_EQ(bits_of(op.operation(positive, negative)), positive_nan);
        EXPECT_EQ(bits_of(op.operation(negative, positive)), negative_nan);
        EXPECT_EQ(bits_of(op.operation(negative, 2.0)), negative_nan);
        // Subtracting a NaN must not flip its sign: 2.0 - positive_nan keeps the sign bit clear.
        EXPECT_EQ(bits_of(op.operation(2.0, positive)), positive_nan);
        // A negative factor or divisor must not change the NaN's sign either.
        EXPECT_EQ(bits_of(op.operation(-0.0, negative)), negative_nan);
    }
    EXPECT_EQ(add(3.0, 2.0), 5.0);
    EXPECT_EQ(subtract(3.0, 2.0), 1.0);
    EXPECT_EQ(multiply(3.0, 2.0), 6.0);
    EXPECT_EQ(divide(3.0, 2.0), 1.5);
    EXPECT_EQ(square_root(6.25), 2.5);
    // The square root takes one operand, so it does not fit the table's signature and is checked
    // apart.
    EXPECT_EQ(bits_of(square_root(negative)), negative_nan);
    EXPECT_EQ(bits_of(square_root(positive)), positive_nan);
}

// No operand here is a NaN, so the operation itself makes one. Bits are compared because a NaN
// equals nothing, not even itself.
TEST(NanPropagatingArithmetic, InvalidOperationsGiveTheNegativeDefaultNan) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(bits_of(add(inf, -inf)), default_nan);
    EXPECT_EQ(bits_of(subtract(inf, inf)), default_nan);
    EXPECT_EQ(bits_of(multiply(0.0, inf)), default_nan);
    EXPECT_EQ(bits_of(multiply(-inf, 0.0)), default_nan);
    EXPECT_EQ(bits_of(divide(0.0, 0.0)), default_nan);
    EXPECT_EQ(bits_of(divide(-inf, inf)), default_nan);
    EXPECT_EQ(bits_of(square_root(-1.0)), default_nan);
    // Overflow and division by zero are not invalid: they give infinities.
    EXPECT_EQ(multiply(1e300, 1e300), inf);
    EXPECT_EQ(divide(-1.0, 0.0), -inf);
}

TEST(NanPropagatingArithmetic, ASignallingNanIsPassedOnQuiet) {
    // Exponent all ones, quiet bit clear and payload 1. Passing it on sets only the quiet bit, so
    // 0xFFF0'0000'0000'0001 becomes 0xFFF8'0000'0000'0001.
    const double signalling = double_with_bits(0xFFF0'0000'0000'0001);
    EXPECT_EQ(bits_of(add(signalling, 1.0)), 0xFFF8'0000'0000'0001);
    EXPECT_EQ(bits_of(divide(1.0, signalling)), 0xFFF8'0000'0000'0001);
}

}  // namespace
}  // namespace numeric::nan_propagating
