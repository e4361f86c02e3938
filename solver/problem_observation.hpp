// What the programs let an observer beside the console see of the problem as
// it runs: the demand points and the start point as they are stored, the
// iterate each iteration starts from, and how the solve ended. The reports
// change nothing that the programs write; a build without an observer links
// solver/problem_observation_none.cpp, whose functions do nothing. Each report
// names the problem's dimension: the coordinates beyond it are not the
// problem's.
#pragma once

#include <cstdint>

#include "solver/problem.hpp"
#include "solver/solve_result.hpp"

namespace solver::observation {

// Demand point `number` (counted from 1) once its weight is stored.
void demand_point_stored(std::int32_t number, const DemandPoint& point, Dimension dimension);

// The start point once it is stored, before the iteration begins.
void start_point_stored(const Point& start, Dimension dimension);

// Iteration `iteration` (counted from 1) begins from the iterate `from`: the
// start point for the first iteration, the previous iteration's result for
// every later one.
void iteration_started(std::int32_t iteration, const Point& from, Dimension dimension);

// The solve has ended, before its report is written.
void solve_ended(const SolveResult& result, Dimension dimension);

}  // namespace solver::observation
