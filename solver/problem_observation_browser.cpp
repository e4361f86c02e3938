// The browser build's observer: every report of solver/problem_observation.hpp
// is handed, as it is, to the JavaScript host's imports of the module
// "weber_observation", which the page uses to draw the problem. Singles pass
// as WebAssembly f32 values, so that the page gets the stored numbers exactly.
#include "solver/problem_observation.hpp"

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

void demand_point_stored(std::int32_t number, float x, float y, float z, float weight) {
    host_demand_point_stored(number, x, y, z, weight);
}

void start_point_stored(float x, float y, float z) {
    host_start_point_stored(x, y, z);
}

void iteration_started(std::int32_t iteration, float x, float y, float z) {
    host_iteration_started(iteration, x, y, z);
}

void solve_ended(std::int32_t iteration_count, std::int32_t ending, std::int32_t cycle_length,
                 float x, float y, float z) {
    host_solve_ended(iteration_count, ending, cycle_length, x, y, z);
}

}  // namespace solver::observation
