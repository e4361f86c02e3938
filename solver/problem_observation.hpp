// What the programs let an observer beside the console see of the problem as
// it runs: the demand points and the start point as they are stored, the
// iterate each iteration starts from, and how the solve ended. The reports
// change nothing that the programs write; a build without an observer links
// solver/problem_observation_none.cpp, whose functions do nothing.
//
// The parameters are plain numbers, so that an implementation can hand each
// call on as it is (the browser build passes them to the page that draws the
// problem). Coordinates that the program does not use are 0.
#pragma once

#include <cstdint>

namespace solver::observation {

// Demand point `number` (counted from 1) once its weight is stored: its
// coordinates and weight as the program stores them.
void demand_point_stored(std::int32_t number, float x, float y, float z, float weight);

// The start point once it is stored, before the iteration begins.
void start_point_stored(float x, float y, float z);

// Iteration `iteration` (counted from 1) begins from the iterate (x, y, z):
// the start point for the first iteration, the previous iteration's result
// for every later one.
void iteration_started(std::int32_t iteration, float x, float y, float z);

// The solve has ended, before its report is written: the number of iterations,
// how it ended (`SolveEnding`'s value: 0 converged, 1 settled cycle,
// 2 unsettled cycle, 3 iteration cap), the number of distinct iterates in the
// cycle (0 unless it ended in a cycle) and the point that the report shows.
void solve_ended(std::int32_t iteration_count, std::int32_t ending, std::int32_t cycle_length,
                 float x, float y, float z);

}  // namespace solver::observation
