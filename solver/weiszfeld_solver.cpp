// The Weiszfeld iteration, step by step. One solve:
//
// 1. takes the points that the count names, widened to double once;
// 2. from the start point, computes the next iterate: each point's weight over
//    its smoothed distance from the current iterate, the sum of those
//    quotients, each point's share of the sum, and the mean of the points
//    weighted by their shares, every named quantity stored as a single
//    (numeric/storing_as_single.hpp);
// 3. stops when no coordinate moved by more than the tolerance;
// 4. else looks the next iterate up among the earlier ones
//    (solver/iterate_history.hpp): an exact repeat ends the solve as a cycle,
//    settled or not (solver/cycle_classification.hpp);
// 5. else stops at the iteration cap, or goes on from the next iterate.
#include "solver/weiszfeld_solver.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "numeric/nan_propagating_arithmetic.hpp"
#include "numeric/single_precision.hpp"
#include "numeric/storing_as_single.hpp"
#include "solver/cycle_classification.hpp"
#include "solver/iterate_history.hpp"

namespace solver {
namespace {

using numeric::both_within;
using numeric::DoublePair;
using numeric::HardwareOperations;
using numeric::largest_single;
using numeric::load_pair;
using numeric::rounded_to_singles;
using numeric::store_pair;
using numeric::stored;
using numeric::to_double;
using numeric::to_single;
using numeric::nan_propagating::subtract;

// The points that take part: none for a count of zero or less, and never more
// than the table holds.
std::span<const DemandPoint> used_points(const DemandTable& table) {
    const std::int32_t used = std::clamp(table.count, std::int32_t{0}, demand_table_capacity);
    return std::span(table.points).first(static_cast<std::size_t>(used));
}

// The demand points as the iteration reads them: every coordinate and weight
// widened to double once per solve (exactly, and every expression evaluates in
// double), one array per coordinate so that neighbouring points load as a
// pair. The entry after the last point is zero, the second half of the last
// pair when the count is odd.
struct WidePoints {
    std::array<std::array<double, demand_table_capacity + 1>, max_dimension> coordinates;
    std::array<double, demand_table_capacity + 1> weights;
    std::size_t count;
};

WidePoints widened(std::span<const DemandPoint> points) {
    WidePoints wide;
    wide.count = points.size();
    for (std::size_t i = 0; i <= points.size(); ++i) {
        const DemandPoint point = i < points.size() ? points[i] : DemandPoint{};
        for (std::size_t k = 0; k < max_dimension; ++k) {
            wide.coordinates[k][i] = to_double(point.coordinates[k]);
        }
        wide.weights[i] = to_double(point.weight);
    }
    return wide;
}

// The quotient of a point's weight over its smoothed distance from `current`,
// one expression: each difference squared by itself, the squares added in
// coordinate order, the tolerance last, the root, the division. The spatial
// form takes the root of |d|; the sum is never negative, so that changes only
// the sign of a NaN. `Value` is a double, or a pair for two points at once.
template <std::size_t dimension, typename Operations, typename Value>
[[gnu::always_inline]] inline Value weight_over_distance(
    const Operations& operations, const std::array<Value, dimension>& current,
    const std::array<Value, dimension>& coordinates, const Value& weight) {
    const auto square = [&](const Value& value) { return operations.multiply(value, value); };
    Value squared = square(operations.subtract(current[0], coordinates[0]));
    for (std::size_t k = 1; k < dimension; ++k) {
        squared = operations.add(squared, square(operations.subtract(current[k], coordinates[k])));
    }
    squared = operations.add(squared, static_cast<Value>(tolerance));
    if (dimension == 3) {
        squared = operations.absolute(squared);
    }
    return operations.divide(weight, operations.square_root(squared));
}

template <std::size_t dimension>
double defined_quotient(const WidePoints& points, std::size_t i,
                        const std::array<double, dimension>& current) {
    std::array<double, dimension> coordinates;
    for (std::size_t k = 0; k < dimension; ++k) {
        coordinates[k] = points.coordinates[k][i];
    }
    return weight_over_distance(numeric::nan_propagating::DefinedNanOperations{}, current,
                                coordinates, points.weights[i]);
}

// The quotients of points i and i + 1 as the hardware computes them, as a
// pair, from the pairs of the current point's coordinates. Always inlined,
// with the expression: GCC at -O2 leaves out of line a function that two
// loops call, and a call for each pair took longer than the pair's work.
template <std::size_t dimension>
[[gnu::always_inline]] inline DoublePair hardware_quotients(
    const WidePoints& points, std::size_t i, const std::array<DoublePair, dimension>& current) {
    std::array<DoublePair, dimension> coordinates;
#pragma GCC unroll max_dimension
    for (std::size_t k = 0; k < dimension; ++k) {
        load_pair(coordinates[k], &points.coordinates[k][i]);
    }
    DoublePair weights;
    load_pair(weights, &points.weights[i]);
    return weight_over_distance(HardwareOperations{}, current, coordinates, weights);
}

// The stored quotients of points i and i + 1, from their hardware pair that is
// not plainly storable as a pair: each is stored on its own.
template <std::size_t dimension>
DoublePair carefully_stored_quotients(const WidePoints& points, std::size_t i,
                                      const std::array<double, dimension>& current,
                                      const DoublePair& quotients) {
    return DoublePair([&](std::size_t lane) {
        return stored(quotients[lane], [&] { return defined_quotient(points, i + lane, current); });
    });
}

// One Weiszfeld step: the mean of the demand points, each weighted by its
// weight over its smoothed distance from `current`, normalised by the sum of
// those quotients. Every quotient, partial sum, normalised weight and partial
// coordinate is stored as a single, in the order written. The sum is formed in
// the loop that computes the quotients, and the coordinates in the loop that
// normalises the weights, so that the processor works ahead on the next
// quotients and weights while each addition waits for the one before it.
template <std::size_t dimension>
Point next_iterate(const WidePoints& points, const Point& current_point) {
    std::array<double, dimension> current;
    for (std::size_t k = 0; k < dimension; ++k) {
        current[k] = to_double(current_point[k]);
    }

    // The pairs of the current point's coordinates, made once per iteration,
    // outside the loops over the points. This loop and that of
    // hardware_quotients are unrolled, so that the pairs stay in registers:
    // GCC at -O2 unrolls no loop that the unrolling makes larger.
    std::array<DoublePair, dimension> current_pair;
#pragma GCC unroll max_dimension
    for (std::size_t k = 0; k < dimension; ++k) {
        current_pair[k] = current[k];
    }
    std::array<double, demand_table_capacity + 1> quotients;
    double sum = 0.0;
    const auto add_to_sum = [&](double quotient) {
        sum = stored([&](const auto& operations) { return operations.add(quotient, sum); });
    };
    // Always inlined, as hardware_quotients, for both loops: a call would keep
    // the sum in memory. (An attribute in brackets after the parameters would
    // be the lambda's type's.)
    const auto take_pair = [&](std::size_t first, const DoublePair& stored_pair)
        __attribute__((always_inline)) {
        store_pair(stored_pair, &quotients[first]);
        add_to_sum(quotients[first]);
        if (first + 1 < points.count) {
            add_to_sum(quotients[first + 1]);
        }
    };
    // The whole pairs that are plainly storable, as nearly all are, in a loop
    // without a call, whose values a WebAssembly engine then keeps in
    // registers; from the first that is not, and for a last point alone, each
    // pair is stored with the test of each lane.
    std::size_t first = 0;
    for (; first + 1 < points.count; first += 2) {
        const DoublePair pair = hardware_quotients(points, first, current_pair);
        if (!both_within(pair, largest_single)) [[unlikely]] {
            break;
        }
        take_pair(first, rounded_to_singles(pair));
    }
    for (; first < points.count; first += 2) {
        const DoublePair pair = hardware_quotients(points, first, current_pair);
        take_pair(first, both_within(pair, largest_single)
                             ? rounded_to_singles(pair)
                             : carefully_stored_quotients(points, first, current, pair));
    }

    std::array<double, dimension> next{};
    for (std::size_t i = 0; i < points.count; ++i) {
        const double share =
            stored([&](const auto& operations) { return operations.divide(quotients[i], sum); });
        // Unrolled, as the loop of stored_quotients, so that each coordinate's
        // running sum stays in a register.
#pragma GCC unroll max_dimension
        for (std::size_t k = 0; k < dimension; ++k) {
            next[k] = stored([&](const auto& operations) {
                return operations.add(operations.multiply(share, points.coordinates[k][i]),
                                      next[k]);
            });
        }
    }

    Point result{};
    for (std::size_t k = 0; k < dimension; ++k) {
        result[k] = to_single(next[k]);  // exact: a single widened
    }
    return result;
}

// A function of its own, called once per iteration: a browser's WebAssembly
// engine first runs a function as its quick compiler made it, and gives it
// the optimised code only on a later call once it has run long enough. Inlined
// into the solve, which the dialogue calls once, a whole solve of 100000
// iterations ran in the quick code.
[[gnu::noinline]] Point next_iterate(const WidePoints& points, Dimension dimension,
                                     const Point& current) {
    return dimension == Dimension::planar ? next_iterate<2>(points, current)
                                          : next_iterate<3>(points, current);
}

// Whether some coordinate moved by more than the tolerance. Each movement is
// stored as a single before the comparison; a NaN movement is not a move.
bool moved_beyond_tolerance(const Point& current, const Point& next, std::size_t dimension) {
    for (std::size_t k = 0; k < dimension; ++k) {
        const float movement =
            to_single(std::fabs(subtract(to_double(next[k]), to_double(current[k]))));
        if (movement > tolerance) {
            return true;
        }
    }
    return false;
}

}  // namespace

SolveResult WeiszfeldSolver::solve(const DemandTable& table, const Point& start,
                                   IterateHistoryStorage& history_storage,
                                   IterationNotification on_iteration) const {
    const std::span<const DemandPoint> points = used_points(table);
    const std::size_t dimension = coordinate_count(dimension_);
    const WidePoints wide_points = widened(points);
    IterateHistory history(history_storage, dimension);
    Point current = start;
    std::int32_t iteration_count = 0;
    // The movements are tested after each step, on the step just taken, so the
    // first iteration always runs: before it there is no movement to test.
    for (;;) {
        ++iteration_count;
        on_iteration(iteration_count, current);
        history.record(current);
        const Point next = next_iterate(wide_points, dimension_, current);

        if (!moved_beyond_tolerance(current, next, dimension)) {
            return {next, iteration_count, SolveEnding::converged};
        }
        // An exact repeat of an earlier start point: from here the iterates
        // run through the same cycle for ever and never stand still.
        if (const std::optional<std::size_t> repeated = history.find(next)) {
            const std::span<const Point> cycle = history.since(*repeated);
            return {next, iteration_count, classify_cycle(cycle, points, dimension),
                    static_cast<std::int32_t>(cycle.size())};
        }
        if (iteration_count == max_iterations) {
            return {next, iteration_count, SolveEnding::iteration_cap};
        }
        current = next;
    }
}

}  // namespace solver
