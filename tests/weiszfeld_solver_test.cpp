#include "solver/weiszfeld_solver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "solver/iterate_history_storage.hpp"
#include "value_bits.hpp"

namespace solver {
namespace {

using test_support::bits_of;
using test_support::single_with_bits;

constexpr float infinity = std::numeric_limits<float>::infinity();

// A quiet NaN with its sign bit clear and every payload bit set, as a user may
// type one; an invalid operation never makes it.
const float typed_nan = single_with_bits(0x7FFF'FFFF);

DemandPoint planar(float x, float y, float weight) {
    return {{x, y, 0.0f}, weight};
}

DemandPoint spatial(float x, float y, float z, float weight) {
    return {{x, y, z}, weight};
}

DemandTable table_of(const std::vector<DemandPoint>& points) {
    DemandTable table;
    std::copy(points.begin(), points.end(), table.points.begin());
    table.count = static_cast<std::int32_t>(points.size());
    return table;
}

// The bit patterns of the used coordinates, as "3e58658e 3e58658e", so that a
// mismatch shows which bits differ.
std::string bit_patterns(const Point& point, int dimension) {
    std::string text;
    for (int k = 0; k < dimension; ++k) {
        char field[16];
        std::snprintf(field, sizeof field, "%s%08x", k == 0 ? "" : " ",
                      bits_of(point[static_cast<std::size_t>(k)]));
        text += field;
    }
    return text;
}

// Solves and checks the notifications and the ending's records: one
// notification per iteration counted, numbered from 1, each with the iterate
// the iteration starts from, the start point first. A cycle's length counts
// the iterates from the repeated one, which is the result; a solve that did
// not end in a cycle has a cycle length of 0, and one that converged ends
// within the tolerance of the iterate its last iteration started from.
SolveResult solve(int dimension, const DemandTable& table, const Point& start) {
    std::vector<Point> starts;
    std::int32_t numbering_errors = 0;
    const auto record_start = [&](std::int32_t iteration, const Point& from) {
        starts.push_back(from);
        numbering_errors += iteration == static_cast<std::int32_t>(starts.size()) ? 0 : 1;
    };
    // On the heap, at its exact size, so that a write past its end is caught
    // by the address sanitizer, and left as the allocation made it: the solve
    // needs no initial contents.
    const auto history = std::make_unique_for_overwrite<IterateHistoryStorage>();
    const SolveResult result =
        WeiszfeldSolver(dimension == 3 ? Dimension::spatial : Dimension::planar)
            .solve(table, start, *history, IterationNotification(record_start));
    EXPECT_EQ(numbering_errors, 0);
    EXPECT_EQ(static_cast<std::int32_t>(starts.size()), result.iteration_count);
    if (starts.empty()) {
        ADD_FAILURE() << "no iteration was notified";
        return result;
    }
    EXPECT_EQ(bit_patterns(starts.front(), 3), bit_patterns(start, 3));
    switch (result.ending) {
        case SolveEnding::settled_cycle:
        case SolveEnding::unsettled_cycle:
            EXPECT_GE(result.cycle_length, 1);
            EXPECT_LE(result.cycle_length, result.iteration_count);
            if (result.cycle_length >= 1 && result.cycle_length <= result.iteration_count) {
                const Point& repeated =
                    starts[static_cast<std::size_t>(result.iteration_count - result.cycle_length)];
                EXPECT_EQ(bit_patterns(result.point, dimension), bit_patterns(repeated, dimension));
            }
            break;
        case SolveEnding::converged:
            EXPECT_EQ(result.cycle_length, 0);
            for (std::size_t k = 0; k < static_cast<std::size_t>(dimension); ++k) {
                const double movement = std::fabs(static_cast<double>(result.point[k]) -
                                                  static_cast<double>(starts.back()[k]));
                EXPECT_FALSE(movement > static_cast<double>(tolerance)) << "coordinate " << k;
            }
            break;
        case SolveEnding::iteration_cap:
            EXPECT_EQ(result.cycle_length, 0);
            EXPECT_EQ(result.iteration_count, max_iterations);
            break;
    }
    return result;
}

struct SolveCase {
    const char* name;
    int dimension;
    std::vector<DemandPoint> points;
    Point start;
    std::int32_t iteration_count;
    Point point;  // the singles the decimals select
};

SolveResult expect_outcome(const SolveCase& c, SolveEnding ending) {
    SCOPED_TRACE(c.name);
    const SolveResult result = solve(c.dimension, table_of(c.points), c.start);
    EXPECT_EQ(result.iteration_count, c.iteration_count);
    EXPECT_EQ(bit_patterns(result.point, c.dimension), bit_patterns(c.point, c.dimension));
    EXPECT_EQ(result.ending, ending);
    return result;
}

TEST(WeiszfeldSolverExamples, ReachTheKnownCountsAndPointsBitForBit) {
    const std::vector<DemandPoint> triangle = {planar(0, 0, 1), planar(1, 0, 1), planar(0, 1, 1)};
    const SolveCase cases[] = {
        {"triangle from its centre", 2, triangle, {0.5f, 0.5f}, 41, {0.2113249f, 0.2113249f}},
        // The start lies on a demand point: its quotient is w / sqrt(tolerance).
        {"triangle from a corner", 2, triangle, {0, 0}, 64, {0.211324841f, 0.211324841f}},
        {"four weighted points",
         2,
         {planar(10, 20, 3), planar(30, 5, 1), planar(15, 40, 2), planar(50, 50, 1)},
         {0, 0},
         193,
         {10.0002413f, 20.0002251f}},
        {"tetrahedron from a corner",
         3,
         {spatial(0, 0, 0, 1), spatial(1, 0, 0, 1), spatial(0, 1, 0, 1), spatial(0, 0, 1, 1)},
         {0, 0, 0},
         42,
         {0.166666672f, 0.166666672f, 0.166666672f}},
    };
    for (const SolveCase& c : cases) {
        expect_outcome(c, SolveEnding::converged);
    }
}

TEST(WeiszfeldSolverEdgeCases, WithoutPointsTheIterateMovesToTheOrigin) {
    // Points are present in the table but lie beyond the count: none may take part.
    DemandTable table = table_of({planar(5, 5, 1), planar(-7, 3, 2)});
    struct Case {
        std::int32_t count;
        int dimension;
        Point start;
        std::int32_t iteration_count;
    };
    const Case cases[] = {
        {0, 2, {0, 0}, 1},
        {0, 2, {3, -4}, 2},
        {-1, 2, {5e-9f, -5e-9f}, 1},
        // A movement of exactly the tolerance is not a move; one twice as large is.
        {0, 2, {1e-8f, 0}, 1},
        {0, 2, {2e-8f, 0}, 2},
        {std::numeric_limits<std::int32_t>::min(), 3, {0, 0, 7}, 2},
        {0, 3, {0, 0, -1e-8f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << ", start " << c.start[0] << ' '
                                        << c.start[1] << ' ' << c.start[2]);
        table.count = c.count;
        const SolveResult result = solve(c.dimension, table, c.start);
        EXPECT_EQ(result.iteration_count, c.iteration_count);
        EXPECT_EQ(bit_patterns(result.point, c.dimension), bit_patterns({0, 0, 0}, c.dimension));
        EXPECT_EQ(result.ending, SolveEnding::converged);
    }
}

TEST(WeiszfeldSolverEdgeCases, OnePointIsReachedExactly) {
    const SolveCase cases[] = {
        {"from the origin", 2, {planar(1, 2, 1)}, {0, 0}, 2, {1, 2}},
        {"any positive weight", 2, {planar(1, 2, 7.5f)}, {-3, 8}, 2, {1, 2}},
        {"from the point itself", 2, {planar(1, 2, 1)}, {1, 2}, 1, {1, 2}},
        {"from within the tolerance", 2, {planar(0, 0, 2)}, {5e-9f, -5e-9f}, 1, {0, 0}},
        {"in space", 3, {spatial(1, 2, 3, 1)}, {0, 0, 0}, 2, {1, 2, 3}},
    };
    for (const SolveCase& c : cases) {
        expect_outcome(c, SolveEnding::converged);
    }
}

// All weights zero make the sum of the quotients zero; a weight so large that
// its quotient overflows makes it infinite. Either way every share is 0/0 or
// inf/inf, the default NaN with its sign bit set.
TEST(WeiszfeldSolverEdgeCases, AZeroOrInfiniteSumOfQuotientsGivesTheNegativeDefaultNan) {
    const float negative_nan = single_with_bits(0xFFC0'0000);
    const SolveCase cases[] = {
        {"planar",
         2,
         {planar(1, 0, 0), planar(0, 1, 0)},
         {0.3f, 0.3f},
         1,
         {negative_nan, negative_nan}},
        {"spatial",
         3,
         {spatial(1, 0, 0, 0), spatial(0, 1, 0, 0)},
         {0.3f, 0.3f, 0.3f},
         1,
         {negative_nan, negative_nan, negative_nan}},
        // 1e38 / sqrt(tolerance) is about 1e42, beyond the singles.
        {"planar, overflowing quotient",
         2,
         {planar(1, 2, 1e38f)},
         {1, 2},
         1,
         {negative_nan, negative_nan}},
        {"spatial, overflowing quotient",
         3,
         {spatial(1, 2, 3, 1e38f)},
         {1, 2, 3},
         1,
         {negative_nan, negative_nan, negative_nan}},
    };
    for (const SolveCase& c : cases) {
        expect_outcome(c, SolveEnding::converged);
    }
}

// A quotient a little above the largest single, which stores as the largest
// single, is not plainly storable: from its pair on, each quotient is stored
// on its own, and each is added to the sum once. Here 3.40282347e38 over a
// distance of 0.99999998 (from 1.1, 1.05 to 0.5, 0.25) is larger than the
// largest single by 2 parts in 10^8, less than half its spacing; the sum is
// the largest single, the middle point's share exactly 1, the other two points
// lie at the origin, and the first iteration lands on the middle point.
// Counting that quotient twice would make the sum infinite and every share 0.
TEST(WeiszfeldSolverEdgeCases, AQuotientThatStoresAsTheLargestSingleIsAddedOnce) {
    const float largest = std::numeric_limits<float>::max();
    const DemandTable table =
        table_of({planar(0, 0, 1), planar(0.5f, 0.25f, largest), planar(0, 0, 1)});
    std::vector<Point> starts;
    const auto record_start = [&](std::int32_t, const Point& from) { starts.push_back(from); };
    const auto history = std::make_unique_for_overwrite<IterateHistoryStorage>();
    WeiszfeldSolver(Dimension::planar)
        .solve(table, {1.1f, 1.05f}, *history, IterationNotification(record_start));
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(bit_patterns(starts[1], 2), bit_patterns({0.5f, 0.25f}, 2));
}

TEST(WeiszfeldSolverEdgeCases, CountBeyondTheCapacityUsesTheFullTableOnly) {
    // On the heap, at its exact size, so that a read past the last entry is caught
    // by the address sanitizer and not merely unlikely to change the result.
    auto table = std::make_unique<DemandTable>();
    for (std::int32_t i = 0; i < demand_table_capacity; ++i) {
        table->points[static_cast<std::size_t>(i)] =
            planar(static_cast<float>(i % 10), static_cast<float>(i / 10) + 0.25f,
                   static_cast<float>(1 + i % 3));
    }
    table->count = demand_table_capacity;
    const SolveResult full = solve(2, *table, {0, 0});
    EXPECT_EQ(full.iteration_count, 27);
    EXPECT_EQ(bit_patterns(full.point, 2), "408ff218 4097f21c");  // 4.49830246, 4.74830437
    EXPECT_EQ(full.ending, SolveEnding::converged);
    for (const std::int32_t count : {101, 1000, std::numeric_limits<std::int32_t>::max()}) {
        SCOPED_TRACE(count);
        table->count = count;
        const SolveResult beyond = solve(2, *table, {0, 0});
        EXPECT_EQ(beyond.iteration_count, full.iteration_count);
        EXPECT_EQ(bit_patterns(beyond.point, 2), bit_patterns(full.point, 2));
        EXPECT_EQ(beyond.ending, full.ending);
    }
}

// Only two or three dimensions exist: the solver takes a Dimension, never a
// number that could be 1 or 4, and the two have their numbers of coordinates.
static_assert(!std::is_constructible_v<WeiszfeldSolver, int>);
static_assert(!std::is_convertible_v<int, Dimension>);
static_assert(coordinate_count(Dimension::planar) == 2 &&
              coordinate_count(Dimension::spatial) == 3);

struct CycleCase {
    SolveCase outcome;
    std::int32_t cycle_length;
    SolveEnding ending;
};

// The iterate ends where it first repeats an earlier iterate exactly. Started
// again from that point, it runs through the cycle once and ends on the same
// point: this shows both the cycle's length and that it was caught at its
// first repeat.
void expect_cycle(const CycleCase& c) {
    const SolveResult first = expect_outcome(c.outcome, c.ending);
    SCOPED_TRACE(c.outcome.name);
    EXPECT_EQ(first.cycle_length, c.cycle_length);
    const int dimension = c.outcome.dimension;
    const SolveResult again = solve(dimension, table_of(c.outcome.points), first.point);
    EXPECT_EQ(again.iteration_count, c.cycle_length);
    EXPECT_EQ(again.cycle_length, c.cycle_length);
    EXPECT_EQ(bit_patterns(again.point, dimension), bit_patterns(first.point, dimension));
    EXPECT_EQ(again.ending, c.ending);
}

TEST(WeiszfeldSolverCycles, NeighbouringSinglesEndAsASettledCycle) {
    const CycleCase cases[] = {
        // From iteration 51 on, x stays at 2.83908343 while y alternates
        // between 4.71650314 and 4.71650362, one spacing of singles apart.
        {{"two-iterate cycle",
          2,
          {planar(9, 0, 2), planar(3, 6, 2), planar(2, 5, 3), planar(5, 1, 2)},
          {0, 0},
          53,
          {2.83908343f, 4.71650314f}},
         2,
         SolveEnding::settled_cycle},
        {{"three-iterate cycle",
          2,
          {planar(6, 9, 1), planar(2, 6, 3), planar(5, 7, 2), planar(2, 9, 1)},
          {0, 0},
          85,
          {2.94686413f, 6.7114687f}},
         3,
         SolveEnding::settled_cycle},
        {{"seven-iterate cycle",
          2,
          {planar(6, 9, 4), planar(0, 9, 4), planar(0, 7, 2)},
          {0, 0},
          119,
          {0.396277189f, 8.79895496f}},
         7,
         SolveEnding::settled_cycle},
        // In space the same happens on z alone: x and y stay at 4.77063465 and
        // 6.27792835 from iteration 80 on, while z alternates between 3.3941648
        // and 3.39416504, one spacing of singles apart, from iteration 86 on.
        {{"spatial two-iterate cycle",
          3,
          {spatial(5, 7, 3, 4), spatial(1, 3, 3, 4), spatial(8, 5, 7, 3)},
          {0, 0, 0},
          87,
          {4.77063465f, 6.27792835f, 3.39416504f}},
         2,
         SolveEnding::settled_cycle},
        // y wanders over 2.2e-7 near 0.000146, thousands of spacings of singles
        // there, but within 64 spacings at 8, the largest y of the points.
        {{"long cycle near a demand point",
          2,
          {planar(8, 8, 1), planar(7, 6, 2), planar(7, 0, 3), planar(9, 7, 2), planar(7, 0, 3)},
          {0, 0},
          214,
          {7.00001955f, 0.000145708473f}},
         137,
         SolveEnding::settled_cycle},
    };
    for (const CycleCase& c : cases) {
        expect_cycle(c);
    }
}

TEST(WeiszfeldSolverCycles, NegativeWeightsCycleWidelyOrWanderToTheCap) {
    // The iterate is driven far outside the points into two iterates 0.22
    // apart in x, beyond the 0.031 that 64 spacings of singles at 7200 allow.
    expect_cycle({{"wide two-iterate cycle",
                   2,
                   {planar(8, 0, -2), planar(3, 0, 1), planar(9, 5, 0), planar(8, 5, 1)},
                   {0, 0},
                   5788,
                   {-7200.62402f, 7208.62354f}},
                  2,
                  SolveEnding::unsettled_cycle});

    const SolveCase capped[] = {
        {"negative weights",
         2,
         {planar(1, 7, -3), planar(4, 8, 3), planar(1, 6, -3), planar(7, 8, 3)},
         {0, 0},
         max_iterations,
         {-187.656723f, -56.5494995f}},
        // Ordinary weights can creep too: two equal weights have every point of
        // the segment between them as a median, and near the corner the steps
        // stay above the tolerance without ever repeating.
        {"equal weights creeping along a segment",
         2,
         {planar(4, 7, 5), planar(0, 0, 5)},
         {0, 0},
         max_iterations,
         {0.0156685002f, 0.0274198763f}},
    };
    for (const SolveCase& c : capped) {
        expect_outcome(c, SolveEnding::iteration_cap);
    }
}

TEST(WeiszfeldSolverNans, BothOperandsNanPassOnTheLeftOneAsWritten) {
    // q1 = inf / inf is invalid: the negative default NaN. q2 carries the typed
    // NaN. The sum s = q2 + s must then hold q2's NaN, so p3 = q3 / s does too,
    // and u = p(i) * a(i) + u must keep the product's NaN over u's: only then is
    // the typed NaN on every coordinate. Taking the right operand anywhere gives
    // the negative default NaN instead.
    const SolveCase cases[] = {
        {"planar",
         2,
         {planar(infinity, 0, infinity), planar(1, 1, typed_nan), planar(2, 2, 1)},
         {0, 0},
         1,
         {typed_nan, typed_nan}},
        {"spatial",
         3,
         {spatial(infinity, 0, 0, infinity), spatial(1, 1, 0, typed_nan), spatial(2, 2, 0, 1)},
         {0, 0, 0},
         1,
         {typed_nan, typed_nan, typed_nan}},
    };
    for (const SolveCase& c : cases) {
        expect_outcome(c, SolveEnding::converged);
    }
}

TEST(WeiszfeldSolverNans, OnlyTheSpatialRootOfTheAbsoluteValueClearsTheSign) {
    // inf - inf makes the squared distance the negative default NaN; the planar
    // root passes it on, the spatial root sees |d|, a positive NaN.
    const SolveCase cases[] = {
        {"planar",
         2,
         {planar(infinity, 0, 1)},
         {infinity, 0},
         1,
         {single_with_bits(0xFFC0'0000), single_with_bits(0xFFC0'0000)}},
        {"spatial",
         3,
         {spatial(infinity, 0, 0, 1)},
         {infinity, 0, 0},
         1,
         {single_with_bits(0x7FC0'0000), single_with_bits(0x7FC0'0000),
          single_with_bits(0x7FC0'0000)}},
    };
    for (const SolveCase& c : cases) {
        expect_outcome(c, SolveEnding::converged);
    }
}

TEST(WeiszfeldSolverNans, AStartPointNanKeepsItsSignAndPayloadThroughTheIteration) {
    // A negative signalling NaN with a payload as the start's x: every
    // quantity of the step takes it on, made quiet, widened to double and
    // stored as a single again, so both coordinates end with its quiet form.
    // The spatial distance is the root of |d|, which clears the sign alone.
    const float start_nan = single_with_bits(0xFF80'1234);
    const SolveCase cases[] = {
        {"planar",
         2,
         {planar(1, 1, 1)},
         {start_nan, 0},
         1,
         {single_with_bits(0xFFC0'1234), single_with_bits(0xFFC0'1234)}},
        {"spatial",
         3,
         {spatial(1, 1, 1, 1)},
         {start_nan, 0, 0},
         1,
         {single_with_bits(0x7FC0'1234), single_with_bits(0x7FC0'1234),
          single_with_bits(0x7FC0'1234)}},
    };
    for (const SolveCase& c : cases) {
        expect_outcome(c, SolveEnding::converged);
    }
}

}  // namespace
}  // namespace solver
