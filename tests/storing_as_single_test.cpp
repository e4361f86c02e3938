#include "numeric/storing_as_single.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

namespace numeric {
namespace {

// A stored quantity takes the hardware's value, and the expression is
// evaluated again with the defined NaNs only when that value cannot be stored
// as it is: a NaN, or beyond the range of singles. Every other value goes
// without the second evaluation, which costs a test per operation and would
// make every solve slower.
TEST(StoringAsSingle, OnlyAValueBeyondTheSinglesIsEvaluatedAgain) {
    struct Case {
        double hardware;
        bool evaluated_again;
    };
    const Case cases[] = {
        {1.5, false},
        {-0.0, false},
        {1e-41, false},  // a subnormal single
        {-3.0e38, false},
        {1e39, true},
        {-std::numeric_limits<double>::infinity(), true},
        {std::numeric_limits<double>::quiet_NaN(), true},
    };
    constexpr double defined = 2.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hardware);
        int evaluations = 0;
        const double value = stored(c.hardware, [&] {
            ++evaluations;
            return defined;
        });
        EXPECT_EQ(evaluations, c.evaluated_again ? 1 : 0);
        const double expected = c.evaluated_again ? defined : static_cast<float>(c.hardware);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected));
    }
}

}  // namespace
}  // namespace numeric
