// The time of the Weiszfeld iteration per demand point and iteration, next to
// two floors that its arithmetic sets. Within one iteration the running sum of
// the quotients is a chain of dependent steps, one per point: an addition in
// double, a rounding to single, a widening back for the next addition. The
// coordinate sums are chains of the same steps, which can begin only once the
// running sum is complete, since every share is divided by it; and the next
// iteration's quotients need the finished coordinates. So no iteration can be
// faster than two such steps per point, one after the other: that loop of
// dependent steps alone is the first baseline. The second adds what else
// lies on that path whatever the number of points: the first quotient (a
// distance, its square root, a division) before the running sum, and the
// first share (a division) before the coordinate sums.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "bench/paired_timing.hpp"
#include "numeric/single_precision.hpp"
#include "solver/weiszfeld_solver.hpp"

// Every allocation through operator new is counted, so that a solve can show
// how many it makes: a fixed number, whatever its count of iterations.
namespace {
std::size_t allocation_count = 0;
}  // namespace

// None of them inlined: the compiler would otherwise see memory from
// std::malloc released by operator delete, or the reverse, and take the pair
// for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocation_count;
    if (void* storage = std::malloc(size == 0 ? 1 : size)) {
        return storage;
    }
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* storage) noexcept {
    std::free(storage);
}

[[gnu::noinline]] void operator delete(void* storage, std::size_t) noexcept {
    std::free(storage);
}

namespace {

using solver::DemandPoint;
using solver::DemandTable;
using solver::Point;
using solver::WeiszfeldSolver;

struct SolveCase {
    DemandTable table;
    Point start;
};

// A problem that runs thousands of iterations with ordinary values. All but
// two points lie on the x axis, as many left of x = -1 as right of x = 2, so
// that between them they hold the iterate on the axis but leave every x
// between -1 and 2 equally good; the remaining two, far out at (0.5, +-100),
// pull x towards 0.5 only weakly, and the iterate creeps there from 0.125 in
// small steps. A single point is reached in 2 iterations whatever it is:
// there the figure is that of the whole short solve.
SolveCase slowly_converging_case(std::int32_t point_count) {
    SolveCase result{};
    result.start = {0.125f, 0.25f, 0.375f};
    result.table.count = point_count;
    std::span<DemandPoint> points(result.table.points.data(),
                                  static_cast<std::size_t>(point_count));
    if (point_count == 1) {
        points[0] = {{3.0f, 4.0f, 5.0f}, 2.0f};
        return result;
    }
    constexpr float far_distance = 100.0f;
    const std::size_t on_axis = points.size() - 2;
    for (std::size_t i = 0; i < on_axis; ++i) {
        const float offset = 0.25f * static_cast<float>(i / 2);
        const float x = i % 2 == 0 ? -1.0f - offset : 2.0f + offset;
        points[i] = {{x, 0.0f, 0.0f}, 1.0f};
    }
    points[on_axis] = {{0.5f, far_distance, 0.0f}, 1.0f};
    points[on_axis + 1] = {{0.5f, -far_distance, 0.0f}, 1.0f};
    return result;
}

float add_stored(float term, float sum) {
    return numeric::to_single(static_cast<double>(term) + static_cast<double>(sum));
}

// A running sum of the terms from `start`: one dependent step per term.
float chained_sum(std::span<const float> terms, float start) {
    float sum = start;
    for (const float term : terms) {
        sum = add_stored(term, sum);
    }
    return sum;
}

// One iteration's coordinate sums, each a chain of steps over the terms from
// `start`, side by side. The first is returned, to be carried into the next
// iteration; the others feed `check_sum`, which nothing waits for, so that
// their chains are computed without lengthening the path. The dimension is a
// constant so that every sum stays in a register.
template <std::size_t dimension>
float coordinate_sums(std::span<const float> terms, float start, float& check_sum) {
    std::array<float, dimension> sums;
    sums.fill(start);
    for (const float term : terms) {
        for (float& sum : sums) {
            sum = add_stored(term, sum);
        }
    }
    for (std::size_t k = 1; k < dimension; ++k) {
        check_sum = add_stored(sums[k], check_sum);
    }
    return sums[0];
}

// The dependent steps of `iterations` iterations over the points whose terms
// are `terms`: the running sum, then each coordinate's sum, as the solver
// orders them. Each chain starts from the end of the one before it, which
// links them as the iteration does at no cost of its own.
template <std::size_t dimension>
float dependent_sums(std::span<const float> terms, std::int64_t iterations) {
    float carried = 0.0f;
    float check_sum = 0.0f;
    for (std::int64_t iteration = 0; iteration < iterations; ++iteration) {
        carried = coordinate_sums<dimension>(terms, chained_sum(terms, carried), check_sum);
    }
    return add_stored(carried, check_sum);
}

float dependent_sums(std::span<const float> terms, int dimension, std::int64_t iterations) {
    return dimension == 2 ? dependent_sums<2>(terms, iterations)
                          : dependent_sums<3>(terms, iterations);
}

// The dependent steps of `dependent_sums` with the rest of an iteration's
// path: the running sum starts from a quotient of the carried value (its
// distance from the first term in every dimension, smoothed by the tolerance,
// its root, a division), and the coordinate sums from that quotient's share
// of the running sum. The carried value stays within [-0.05, 1.5], so the
// quotient is at least 0.46 and the running sum, which the alternating terms
// move by less than 0.3, stays positive: every value is ordinary.
template <std::size_t dimension>
float critical_path(std::span<const float> terms, std::int64_t iterations) {
    float carried = 0.0f;
    float check_sum = 0.0f;
    for (std::int64_t iteration = 0; iteration < iterations; ++iteration) {
        const double difference = static_cast<double>(carried) - static_cast<double>(terms[0]);
        double squared = 0.0;
        for (std::size_t k = 0; k < dimension; ++k) {
            squared += difference * difference;
        }
        const float quotient =
            numeric::to_single(1.0 / std::sqrt(squared + static_cast<double>(solver::tolerance)));
        const float running_sum = chained_sum(terms, quotient);
        const float share =
            numeric::to_single(static_cast<double>(quotient) / static_cast<double>(running_sum));
        carried = coordinate_sums<dimension>(terms, share, check_sum);
    }
    return add_stored(carried, check_sum);
}

float critical_path(std::span<const float> terms, int dimension, std::int64_t iterations) {
    return dimension == 2 ? critical_path<2>(terms, iterations)
                          : critical_path<3>(terms, iterations);
}

// Terms of alternating sign, so that the sums stay near zero, far from any
// overflow, but never fall below the normal range.
std::vector<float> alternating_terms(std::size_t count) {
    std::vector<float> terms(count);
    for (std::size_t i = 0; i < count; ++i) {
        const float magnitude = 0.25f + 0.001f * static_cast<float>(i);
        terms[i] = i % 2 == 0 ? magnitude : -magnitude;
    }
    return terms;
}

// Enough work per sample that the clock's own cost does not show.
constexpr std::int64_t least_point_iterations_per_sample = 200000;

// The arithmetic floors that a solve is measured against: the steps of
// `iterations` iterations over the points whose terms are `terms`.
using Floor = float (*)(std::span<const float> terms, int dimension, std::int64_t iterations);

void solve_against(benchmark::State& state, Floor floor_of) {
    const auto dimension = static_cast<int>(state.range(0));
    const auto point_count = static_cast<std::int32_t>(state.range(1));
    const SolveCase problem = slowly_converging_case(point_count);
    const WeiszfeldSolver weiszfeld(dimension == 2 ? solver::Dimension::planar
                                                   : solver::Dimension::spatial);
    std::int64_t iterations = 0;
    const auto count = [&iterations](std::int32_t, const solver::Point&) { ++iterations; };
    const solver::IterationNotification count_iteration(count);
    const auto history = std::make_unique_for_overwrite<solver::IterateHistoryStorage>();

    const std::size_t allocations_before = allocation_count;
    benchmark::DoNotOptimize(
        weiszfeld.solve(problem.table, problem.start, *history, count_iteration));
    const std::size_t allocations_per_solve = allocation_count - allocations_before;
    const std::int64_t iterations_per_solve = iterations;

    const std::int64_t point_iterations_per_solve = iterations_per_solve * point_count;
    const std::int64_t solves_per_sample =
        std::max<std::int64_t>(1, least_point_iterations_per_sample / point_iterations_per_solve);
    const std::vector<float> terms = alternating_terms(static_cast<std::size_t>(point_count));
    const auto solves = [&] {
        for (std::int64_t solve = 0; solve < solves_per_sample; ++solve) {
            benchmark::DoNotOptimize(
                weiszfeld.solve(problem.table, problem.start, *history, count_iteration));
        }
    };
    const auto floor = [&] {
        benchmark::DoNotOptimize(
            floor_of(terms, dimension, iterations_per_solve * solves_per_sample));
    };
    bench::measure_against_baseline(
        state,
        {"point_iteration", static_cast<double>(point_iterations_per_solve * solves_per_sample)},
        solves, floor);
    state.counters["iterations_per_solve"] = static_cast<double>(iterations_per_solve);
    state.counters["allocations_per_solve"] = static_cast<double>(allocations_per_solve);
}

void solve_against_dependent_sums(benchmark::State& state) {
    solve_against(state, dependent_sums);
}

void solve_against_critical_path(benchmark::State& state) {
    solve_against(state, critical_path);
}

BENCHMARK(solve_against_dependent_sums)
    ->ArgNames({"dimension", "points"})
    ->ArgsProduct({{2, 3}, {1, 10, 100}})
    ->UseManualTime();

BENCHMARK(solve_against_critical_path)
    ->ArgNames({"dimension", "points"})
    ->ArgsProduct({{2, 3}, {1, 10, 100}})
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
