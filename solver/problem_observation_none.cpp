// No observer: every report of solver/problem_observation.hpp is dropped.
#include "solver/problem_observation.hpp"

namespace solver::observation {

void demand_point_stored(std::int32_t, float, float, float, float) {}

void start_point_stored(float, float, float) {}

void iteration_started(std::int32_t, float, float, float) {}

void solve_ended(std::int32_t, std::int32_t, std::int32_t, float, float, float) {}

}  // namespace solver::observation
