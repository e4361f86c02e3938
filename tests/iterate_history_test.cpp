#include "solver/iterate_history.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "solver/weiszfeld_solver.hpp"
#include "value_bits.hpp"

namespace solver {
namespace {

using test_support::single_with_bits;

// Points as the iterates of a cycle are: neighbouring singles, whose bits
// differ only at the bottom. Point n has the n-th single above 2.0 on the
// coordinate `moving`, and `others` elsewhere.
Point neighbour(std::size_t n, std::size_t moving, const Point& others = {1.5f, 3.0f, 3.0f}) {
    Point point = others;
    point[moving] = single_with_bits(0x4000'0000u + static_cast<std::uint32_t>(n));
    return point;
}

// The first `count` of the points `neighbour(n, moving)` whose hash has the
// top bits set that pick the last of the slots with which an index begins, so
// that there they all start at the last slot, and after every doubling in the
// last part of the index of that size.
std::vector<Point> colliding_points(std::size_t count, std::size_t dimension, std::size_t moving) {
    constexpr int top_bits = IterateHistory::initial_slot_bits;
    constexpr std::uint64_t last_slot = (std::uint64_t{1} << top_bits) - 1;
    std::vector<Point> points;
    for (std::size_t n = 0; points.size() < count; ++n) {
        const Point point = neighbour(n, moving);
        if (iterate_hash(point, dimension) >> (64 - top_bits) == last_slot) {
            points.push_back(point);
        }
    }
    return points;
}

// The most probes per look-up, on average over the points held, that an
// index of linear probing needs for `points` at any of the sizes the
// history's index passes through: the slots it begins with, then each
// doubling, holding the first points up to half as many as it has slots. A point's first slot is
// the top bits of its hash; its look-up probes from there to the slot it took. Counting stops at a
// size once the average is past `most`.
double worst_average_probes(const std::vector<Point>& points, std::size_t dimension, double most) {
    double worst = 0.0;
    for (int slot_bits = IterateHistory::initial_slot_bits;
         slot_bits <= IterateHistoryStorage::max_slot_bits; ++slot_bits) {
        const std::size_t slot_count = std::size_t{1} << slot_bits;
        const std::size_t held = std::min(points.size(), slot_count / 2);
        const auto probe_limit = static_cast<std::size_t>(most * static_cast<double>(held));
        std::vector<bool> taken(slot_count);
        std::size_t probes = 0;
        for (std::size_t i = 0; i < held && probes <= probe_limit; ++i) {
            auto slot =
                static_cast<std::size_t>(iterate_hash(points[i], dimension) >> (64 - slot_bits));
            for (++probes; taken[slot]; ++probes) {
                slot = (slot + 1) % slot_count;
            }
            taken[slot] = true;
        }
        worst = std::max(worst, static_cast<double>(probes) / static_cast<double>(held));
    }
    return worst;
}

// The start points of every iteration of a solve that runs to the cap: a
// negative weight on a line, so that every iterate has y = 0 and x wanders
// over 100000 neighbouring singles.
std::vector<Point> iterates_of_a_solve_to_the_cap() {
    DemandTable table;
    table.points[0] = {{4.0f, 0.0f, 0.0f}, 2.0f};
    table.points[1] = {{10.0f, 0.0f, 0.0f}, -1.0f};
    table.points[2] = {{1.0f, 0.0f, 0.0f}, 1.0f};
    table.count = 3;
    std::vector<Point> iterates;
    const auto record_start = [&](std::int32_t, const Point& from) { iterates.push_back(from); };
    const auto history = std::make_unique<IterateHistoryStorage>();
    const SolveResult result =
        WeiszfeldSolver(Dimension::planar)
            .solve(table, {1.0f, 0.0f, 0.0f}, *history, IterationNotification(record_start));
    EXPECT_EQ(result.ending, SolveEnding::iteration_cap);
    return iterates;
}

TEST(IterateHash, SpreadsTheIteratesOfALongSolveAndOfEachCoordinateOverTheSlots) {
    // A hash that ignores a coordinate puts every point that differs in it
    // alone into one slot: tens of thousands of probes per look-up on these
    // points, and a solve to the cap takes seconds instead of hundredths. One
    // that multiplies the coordinates in without mixing the result once more
    // takes 28 on the solve's iterates (y = 0) and up to 34 on the lines
    // whose other coordinates are 0. The hash takes 1.6 at most on the solve
    // and 1.9 on the lines.
    constexpr double most_probes = 3.0;
    EXPECT_LE(worst_average_probes(iterates_of_a_solve_to_the_cap(), 2, most_probes), most_probes);
    constexpr std::size_t line_length = IterateHistory::capacity;
    for (const Point& others : {Point{1.5f, 3.0f, 3.0f}, Point{}}) {
        for (const std::size_t dimension : {2u, 3u}) {
            for (std::size_t moving = 0; moving < dimension; ++moving) {
                std::vector<Point> line;
                for (std::size_t n = 0; n < line_length; ++n) {
                    line.push_back(neighbour(n, moving, others));
                }
                EXPECT_LE(worst_average_probes(line, dimension, most_probes), most_probes)
                    << "dimension " << dimension << ", coordinate " << moving
                    << " alone moving, the others " << others[0] << ", " << others[1] << ", "
                    << others[2];
            }
        }
    }
}

class IterateHistoryTest : public ::testing::Test {
  protected:
    // Too large for a test's stack (solver/iterate_history_storage.hpp).
    const std::unique_ptr<IterateHistoryStorage> storage =
        std::make_unique<IterateHistoryStorage>();

    // Records `points` in order as a solve does, looking each up before it is
    // recorded (it must not be found) and after (it must be found where it
    // went). Each time the count reaches a power of two or one more, the
    // counts around a doubling of the index, every point so far is looked up
    // again.
    void record_all(IterateHistory& history, const std::vector<Point>& points) {
        for (std::size_t position = 0; position < points.size(); ++position) {
            ASSERT_EQ(history.find(points[position]), std::nullopt) << "before " << position;
            history.record(points[position]);
            ASSERT_EQ(history.find(points[position]), position) << "after " << position;
            const std::size_t count = position + 1;
            if (std::has_single_bit(count) || std::has_single_bit(count - 1)) {
                expect_all_found(history, points, count);
            }
        }
        expect_all_found(history, points, points.size());
    }

    static void expect_all_found(const IterateHistory& history, const std::vector<Point>& points,
                                 std::size_t count) {
        for (std::size_t position = 0; position < count; ++position) {
            ASSERT_EQ(history.find(points[position]), position) << "of " << count;
        }
    }
};

// A look-up probes from a point's first slot through the run of taken slots
// that it lies in, up to the next empty one, so that no look-up should probe
// more slots than a short history compares points one by one. On the
// iterates of a solve to the cap the index's longest run is 24 slots; an index
// that took the first slots from half of its slots, or doubled only once
// three quarters of its slots were taken, has runs of 134, and the solve takes
// several times as long.
TEST_F(IterateHistoryTest, TheIteratesOfASolveToTheCapLieInShortRunsOfSlots) {
    // Beyond the part of the storage that the index uses, a value that is no
    // slot's, taken or empty.
    constexpr std::uint32_t unused = 0x5EED'5EEDu;
    std::fill(storage->slots.begin(), storage->slots.end(), unused);
    const std::vector<Point> iterates = iterates_of_a_solve_to_the_cap();
    IterateHistory history(*storage, 2);
    for (const Point& point : iterates) {
        history.record(point);
    }
    const auto used = static_cast<std::size_t>(
        std::find(storage->slots.begin(), storage->slots.end(), unused) - storage->slots.begin());
    const auto taken = [&](std::size_t slot) {
        return storage->slots[slot % used] < iterates.size();
    };
    // The runs, counted from an empty slot on, around the end of the index.
    std::size_t first_empty = 0;
    while (taken(first_empty)) {
        ++first_empty;
    }
    std::size_t longest = 0;
    std::size_t run = 0;
    for (std::size_t slot = first_empty; slot < first_empty + used; ++slot) {
        run = taken(slot) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LE(longest, IterateHistory::compared_one_by_one) << "of " << used << " slots";
}

TEST_F(IterateHistoryTest, FindsEveryPointOfTheLongestSolveWhereItWasRecorded) {
    IterateHistory history(*storage, 2);
    std::vector<Point> points;
    for (std::size_t n = 0; n < IterateHistory::capacity; ++n) {
        points.push_back(neighbour(n, n % 2));
    }
    record_all(history, points);
    // Points never recorded are not found: every probe reaches an empty slot.
    for (std::size_t n = IterateHistory::capacity; n < 2 * IterateHistory::capacity; ++n) {
        ASSERT_EQ(history.find(neighbour(n, n % 2)), std::nullopt) << n;
    }
    const std::span<const Point> cycle = history.since(IterateHistory::capacity - 3);
    ASSERT_EQ(cycle.size(), 3u);
    EXPECT_EQ(cycle.front(), points[IterateHistory::capacity - 3]);
    EXPECT_EQ(cycle.back(), points.back());
}

TEST_F(IterateHistoryTest, PointsOfOneSlotAreProbedPastEachOtherAndAroundTheEnd) {
    // Every point starts in the last slot: each one recorded goes to the next
    // empty slot from the start of the index on, and a look-up must probe past
    // all the others to find it or to find it absent. 1000 such points keep
    // the probes wrapping around the end of the index from the index's first
    // size, 256 slots, through three doublings, up to 2048 slots.
    for (const std::size_t dimension : {2u, 3u}) {
        SCOPED_TRACE(dimension);
        const std::vector<Point> points = colliding_points(1001, dimension, dimension - 1);
        IterateHistory history(*storage, dimension);
        record_all(history, std::vector<Point>(points.begin(), points.end() - 1));
        EXPECT_EQ(history.find(points.back()), std::nullopt);
    }
}

TEST_F(IterateHistoryTest, ASpatialIterateIsToldApartByItsZAlone) {
    // Points alike in x and y: their z must go into the hash, or they would all
    // pile up in one run of slots, and into the comparison.
    IterateHistory history(*storage, 3);
    std::vector<Point> points;
    for (std::size_t n = 0; n < 1000; ++n) {
        points.push_back(neighbour(n, 2));
        EXPECT_NE(iterate_hash(points.back(), 3), iterate_hash(neighbour(n + 1, 2), 3)) << n;
    }
    record_all(history, points);
    EXPECT_EQ(history.find(neighbour(1000, 2)), std::nullopt);
}

TEST_F(IterateHistoryTest, APlanarIterateIsFoundWhateverItsUnusedZ) {
    IterateHistory history(*storage, 2);
    history.record({1.5f, 3.0f, 7.0f});
    EXPECT_EQ(history.find({1.5f, 3.0f, 0.0f}), 0u);
    EXPECT_EQ(history.find({1.5f, 3.0f, -2.0f}), 0u);
    EXPECT_EQ(history.find({1.5f, -3.0f, 7.0f}), std::nullopt);
}

TEST_F(IterateHistoryTest, AShortHistoryLeavesTheIndexAsItWas) {
    // The points of a short solve are compared one by one: the index's
    // storage, a page of its own, is neither cleared nor read. The point after
    // them makes the index, and every point is found by it.
    constexpr std::uint32_t untouched = 0x5EED'5EEDu;
    std::fill(storage->slots.begin(), storage->slots.end(), untouched);
    IterateHistory history(*storage, 3);
    std::vector<Point> points;
    for (std::size_t n = 0; n <= IterateHistory::compared_one_by_one; ++n) {
        points.push_back(neighbour(n, n % 3));
    }
    record_all(history, std::vector<Point>(points.begin(), points.end() - 1));
    EXPECT_TRUE(std::all_of(storage->slots.begin(), storage->slots.end(),
                            [](std::uint32_t slot) { return slot == untouched; }));
    ASSERT_EQ(history.find(points.back()), std::nullopt);
    history.record(points.back());
    EXPECT_FALSE(std::all_of(storage->slots.begin(), storage->slots.end(),
                             [](std::uint32_t slot) { return slot == untouched; }));
    expect_all_found(history, points, points.size());
}

TEST_F(IterateHistoryTest, AHistoryInUsedStorageStartsEmpty) {
    // The solver reuses one storage for every solve: nothing of an earlier
    // solve may be found in the next one, whether its index had grown or not,
    // nor by the index that the next one makes.
    for (const std::size_t earlier_count : {std::size_t{1}, std::size_t{7}, std::size_t{5000}}) {
        SCOPED_TRACE(earlier_count);
        std::vector<Point> earlier;
        {
            IterateHistory history(*storage, 2);
            for (std::size_t n = 0; n < earlier_count; ++n) {
                earlier.push_back(neighbour(n, 0));
                history.record(earlier.back());
            }
        }
        {
            // The index is made when the point after those compared one by
            // one is recorded: at once, before later points take the earlier
            // ones' places, it holds none of them, not even the one in the
            // place that the next point will take.
            IterateHistory indexed(*storage, 2);
            for (std::size_t n = 0; n <= IterateHistory::compared_one_by_one; ++n) {
                indexed.record(neighbour(earlier_count + n, 1));
            }
            for (const Point& point : earlier) {
                ASSERT_EQ(indexed.find(point), std::nullopt);
            }
        }
        IterateHistory history(*storage, 2);
        EXPECT_EQ(history.since(0).size(), 0u);
        for (const Point& point : earlier) {
            ASSERT_EQ(history.find(point), std::nullopt);
        }
        std::vector<Point> later;
        for (std::size_t n = 0; n < 2 * IterateHistory::compared_one_by_one; ++n) {
            later.push_back(neighbour(earlier_count + n, 1));
        }
        record_all(history, later);
        EXPECT_EQ(history.since(0).size(), later.size());
        for (const Point& point : earlier) {
            ASSERT_EQ(history.find(point), std::nullopt);
        }
    }
}

}  // namespace
}  // namespace solver
