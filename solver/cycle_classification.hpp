// Whether an iterate that repeated had settled: a cycle over neighbouring
// singles, which rounding keeps going around the point the iteration has
// found, or a cycle that moves over a wide range.
#pragma once

#include <cstddef>
#include <span>

#include "solver/problem.hpp"
#include "solver/solve_result.hpp"

namespace solver {

// A cycle is settled on a coordinate whose values spread over at most this
// many spacings of singles at the largest magnitude of the coordinate among
// the demand points and the cycle: the scale of the rounding noise of one
// step. The new coordinate is a running sum with one term per demand point,
// and every partial sum is stored as a single; with positive weights each
// partial sum lies within that magnitude, so each store can move the sum by
// half a spacing there, and the stores of a full table of 100 points by tens
// of spacings. 64 is a power of two of that order. A cycle that really moves
// spreads further: the wide cycle that negative weights drive the iterate
// into in the tests spreads 0.22 at 7200, about 450 spacings there.
inline constexpr double settled_cycle_spacings = 64.0;

// `settled_cycle` when every used coordinate of `cycle`, the distinct iterates
// from the repeated one on, stays within the noise of single precision,
// `unsettled_cycle` otherwise. `points` are the demand points that took part.
//
// A solve never passes a NaN here. An iterate with a NaN coordinate makes every
// quotient of the next step a NaN, so the next iterate is a NaN on every
// coordinate, every movement is a NaN, which is no move, and the solve ends as
// converged before it looks for a repeat. Without demand points every next
// iterate is the origin, and the step from the origin does not move, so the
// solve ends before the origin can repeat. No iterate in a cycle therefore
// holds a NaN. For any other caller a coordinate with a NaN among differing
// values, wherever it stands, is unsettled, and one whose values are all the
// same NaN is settled.
SolveEnding classify_cycle(std::span<const Point> cycle, std::span<const DemandPoint> points,
                           std::size_t dimension);

}  // namespace solver
