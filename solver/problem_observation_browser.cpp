// The browser build's observer: every report of solver/problem_observation.hpp
// is handed to the JavaScript host's imports of the module
// "weber_observation", declared in the header that the build writes from the
// host interface, web/program/host_interface.mjs, and which the page uses to draw the
// problem. The imports take plain numbers: x, y and z of every point, 0 for a
// coordinate beyond the problem's dimension, and how a solve ended as
// `SolveEnding`'s value, whose codes the interface names. Singles pass as
// WebAssembly f32 values, so that the page gets the stored numbers exactly.
#include "solver/problem_observation.hpp"

#include <cstddef>

#include "host_interface/solve_ending_codes.hpp"
#include "host_interface/weber_observation_imports.hpp"

namespace solver::observation {
namespace {

// `point` as the host takes it: the coordinates of `dimension`, the rest 0.
Point host_coordinates(const Point& point, Dimension dimension) {
    Point coordinates{};
    for (std::size_t k = 0; k < coordinate_count(dimension); ++k) {
        coordinates[k] = point[k];
    }
    return coordinates;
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
    host_iteration_started(iteration, at[0], at[1], at[2]);
}

void solve_ended(const SolveResult& result, Dimension dimension) {
    const Point at = host_coordinates(result.point, dimension);
    host_solve_ended(result.iteration_count, static_cast<std::int32_t>(result.ending),
                     result.cycle_length, at[0], at[1], at[2]);
}

}  // namespace solver::observation
