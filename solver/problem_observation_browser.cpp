// The browser build's observer: every report of solver/problem_observation.hpp
// is handed to the JavaScript host's imports of the module
// "weber_observation", declared in the header that the build writes from the
// host interface, web/program/host_interface.mjs, and which the page uses to draw the
// problem. The imports take plain numbers: x, y and z of every point, 0 for a
// coordinate beyond the problem's dimension, and how a solve ended as
// `SolveEnding`'s value, whose codes the interface names. Singles pass as
// WebAssembly f32 values or as arrays of them, so that the page gets the
// stored numbers exactly.
//
// The iterates are handed over in batches, from arrays of singles in the
// program's memory that the host reads: a long solve observes an iteration
// every microsecond or so, and a call into the host for each cost more than
// keeping the iterate here. A batch goes to the host when it is
// full and before the solve's end is reported, so the host has every
// iteration, in order, before the ending.
#include "solver/problem_observation.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "host_interface/solve_ending_codes.hpp"
#include "host_interface/weber_observation_imports.hpp"

namespace solver::observation {
namespace {

// `point` as the host takes it: the coordinates of `dimension`, the rest 0.
Point host_coordinates(const Point& point, Dimension dimension) {
    Point coordinates{};
    std::copy_n(point.begin(), coordinate_count(dimension), coordinates.begin());
    return coordinates;
}

// The iterations a batch holds: a few hundred, so that a solve to the cap
// makes a few hundred calls into the host rather than 100000, while each
// batch is handed over well within the time the host waits between the
// messages it sends on (web/program/program_worker.mjs).
constexpr std::size_t iterations_per_batch = 256;

// The iterates of iterations `first_iteration` to `first_iteration + count - 1`,
// one array per coordinate, as the host reads them.
struct IterationBatch {
    std::int32_t first_iteration = 0;
    std::size_t count = 0;
    std::array<float, iterations_per_batch> x{};
    std::array<float, iterations_per_batch> y{};
    std::array<float, iterations_per_batch> z{};
};

IterationBatch batch;

void hand_over_iterations() {
    if (batch.count > 0) {
        host_iterations_started(batch.first_iteration, static_cast<std::int32_t>(batch.count),
                                batch.x.data(), batch.y.data(), batch.z.data());
        batch.count = 0;
    }
}

}  // namespace

void demand_point_stored(std::int32_t number, const DemandPoint& point, Dimension dimension) {
    const Point at = host_coordinates(point.coordinates, dimension);
    host_demand_point_stored(number, at[0], at[1], at[2], point.weight);
}

void start_point_stored(const Point& start, Dimension dimension) {
    const Point at = host_coordinates(start, dimension);
    host_start_point_stored(at[0], at[1], at[2]);
}

void iteration_started(std::int32_t iteration, const Point& from, Dimension dimension) {
    const Point at = host_coordinates(from, dimension);
    if (batch.count == 0) {
        batch.first_iteration = iteration;
    }
    batch.x[batch.count] = at[0];
    batch.y[batch.count] = at[1];
    batch.z[batch.count] = at[2];
    batch.count += 1;
    if (batch.count == iterations_per_batch) {
        hand_over_iterations();
    }
}

void solve_ended(const SolveResult& result, Dimension dimension) {
    hand_over_iterations();
    const Point at = host_coordinates(result.point, dimension);
    host_solve_ended(result.iteration_count, static_cast<std::int32_t>(result.ending),
                     result.cycle_length, at[0], at[1], at[2]);
}

}  // namespace solver::observation
