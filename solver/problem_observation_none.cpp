// No observer: every report of solver/problem_observation.hpp is dropped.
#include "solver/problem_observation.hpp"

namespace solver::observation {

void demand_point_stored(std::int32_t, const DemandPoint&, Dimension) {}

void start_point_stored(const Point&, Dimension) {}

void iteration_started(std::int32_t, const Point&, Dimension) {}

void solve_ended(const SolveResult&, Dimension) {}

}  // namespace solver::observation
