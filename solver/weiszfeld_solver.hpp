// The Weiszfeld iteration for the weighted Euclidean median (the Weber point)
// of up to 100 demand points in two or three dimensions.
#pragma once

#include <cstdint>

#include "solver/function_reference.hpp"
#include "solver/iterate_history_storage.hpp"
#include "solver/problem.hpp"
#include "solver/solve_result.hpp"

namespace solver {

// What a solve calls at the start of every iteration: the iteration's number,
// counted from 1, and the iterate the iteration starts from.
using IterationNotification = FunctionReference<void(std::int32_t iteration, const Point& from)>;

class WeiszfeldSolver {
  public:
    explicit constexpr WeiszfeldSolver(Dimension dimension) : dimension_(dimension) {}

    // Iterates from `start` until the iterate stops moving (or repeats, or the
    // cap is reached), keeping the earlier iterates in `history`, whatever it
    // held before. `on_iteration` is called at the start of every iteration,
    // after the count has been increased.
    SolveResult solve(const DemandTable& table, const Point& start, IterateHistoryStorage& history,
                      IterationNotification on_iteration) const;

  private:
    Dimension dimension_;
};

}  // namespace solver
