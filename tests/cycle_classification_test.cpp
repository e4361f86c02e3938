#include "solver/cycle_classification.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace solver {
namespace {

// 1 and `spacings` spacings of singles above it: in [1, 2) a spacing is 2^-23.
float above_one(int spacings) {
    return 1.0f + static_cast<float>(spacings) * 0x1p-23f;
}

struct ClassificationCase {
    const char* name;
    std::size_t dimension;
    std::vector<Point> cycle;
    std::vector<DemandPoint> points;
    SolveEnding ending;
};

// A cycle is settled when on every used coordinate its values are all the
// same, or spread by at most the tolerance, or by at most 64 spacings of
// singles at the largest magnitude of that coordinate among the demand points
// and the cycle; a NaN among differing values is never settled.
TEST(CycleClassification, SettledWithinTheToleranceOr64SpacingsOnEveryUsedCoordinate) {
    constexpr auto settled = SolveEnding::settled_cycle;
    constexpr auto unsettled = SolveEnding::unsettled_cycle;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const std::vector<DemandPoint> near_one = {{{1, 1, 1}, 1}};
    const std::vector<DemandPoint> at_origin = {{{0, 0, 0}, 1}};
    const ClassificationCase cases[] = {
        {"64 spacings", 2, {{1, 1}, {above_one(64), 1}}, near_one, settled},
        {"65 spacings", 2, {{1, 1}, {above_one(65), 1}}, near_one, unsettled},
        // At 1e-8 64 spacings are about 6e-14: only the tolerance settles it.
        {"exactly the tolerance", 2, {{0, 0}, {1e-8f, 0}}, at_origin, settled},
        {"wide in x only", 2, {{1, 1}, {2, 1}}, near_one, unsettled},
        {"wide in y only", 2, {{1, 1}, {1, 2}}, near_one, unsettled},
        {"wide in z only", 3, {{1, 1, 1}, {1, 1, 2}}, near_one, unsettled},
        {"z not used in the plane", 2, {{1, 1, 1}, {1, 1, 2}}, near_one, settled},
        {"a NaN among differing values", 2, {{nan, 1}, {1, 1}}, near_one, unsettled},
        // A NaN after the first value is found too, though the smallest and
        // the largest value pass over it: the rest of the cycle lies within
        // a spacing.
        {"a NaN after finite values",
         2,
         {{1, 1}, {above_one(1), 1}, {nan, 1}},
         near_one,
         unsettled},
        {"a NaN in y after finite values", 2, {{1, 1}, {1, nan}}, near_one, unsettled},
        {"NaNs of both signs", 2, {{nan, 1}, {-nan, 1}}, near_one, unsettled},
        {"the same NaN throughout", 2, {{nan, 1}, {nan, above_one(1)}}, near_one, settled},
        {"an infinity among finite values", 2, {{1, 1}, {infinity, 1}}, near_one, unsettled},
        {"infinities of both signs", 2, {{-infinity, 1}, {infinity, 1}}, near_one, unsettled},
        // No finite magnitude but zero: the spacing is that of the smallest
        // subnormal, which settles no infinite spread.
        {"infinities of both signs, all else zero",
         2,
         {{-infinity, 0}, {infinity, 0}},
         at_origin,
         unsettled},
    };
    for (const ClassificationCase& c : cases) {
        EXPECT_EQ(classify_cycle(c.cycle, c.points, c.dimension), c.ending) << c.name;
    }
}

}  // namespace
}  // namespace solver
