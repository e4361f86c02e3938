// The browser build's observer: every report of solver/problem_observation.hpp
// is handed to the JavaScript host's imports of the module
// "weber_observation", which the page uses to draw the problem. The imports
// take plain numbers: x, y and z of every point, 0 for a coordinate beyond the
// problem's dimension, and how a solve ended as `SolveEnding`'s value (0
// converged, 1 settled cycle, 2 unsettled cycle, 3 iteration cap). Singles pass
// as WebAssembly f32 values, so that the page gets the stored numbers exactly.
#include "solver/problem_observation.hpp"

#include <cstddef>

extern "C" {
__attribute__((import_module("weber_observation"), import_name("demand_point_stored"))) void
host_demand_point_stored(std::int32_t number, float x, float y, float z, float weight);
__attribute__((import_module("weber_observation"), import_name("start_point_stored"))) void
host_start_point_stored(float x, float y, float z);
__attribute__((import_module("weber_observation"), import_name("iteration_started"))) void
host_iteration_started(std::int32_t iteration, float x, float y, float z);
__attribute__((import_module("weber_observation"), import_name("solve_ended"))) void
host_solve_ended(std::int32_t iteration_count, std::int32_t ending, std::int32_t cycle_length,
                 float x, float y, float z);
}

namespace solver::observation {
namespace {

static_assert(static_cast<std::int32_t>(SolveEnding::converged) == 0 &&
              static_cast<std::int32_t>(SolveEnding::settled_cycle) == 1 &&
              static_cast<std::int32_t>(SolveEnding::unsettled_cycle) == 2 &&
              static_cast<std::int32_t>(SolveEnding::iteration_cap) == 3);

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
