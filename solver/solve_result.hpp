// What a solve gives: the point it ended on, the iterations it took and how
// it ended.
#pragma once

#include <cstdint>

#include "solver/problem.hpp"

namespace solver {

// How the iteration ended.
enum class SolveEnding {
    converged,        // no coordinate moved by more than the tolerance
    settled_cycle,    // the iterate repeated over a narrow range: on each coordinate at
                      // most the tolerance, or `settled_cycle_spacings` spacings of
                      // singles at the largest magnitude of that coordinate among the
                      // demand points and the cycle (solver/cycle_classification.hpp)
    unsettled_cycle,  // the iterate repeated, but over a wide range
    iteration_cap,    // the iteration count reached `max_iterations`
};

struct SolveResult {
    Point point{};  // unused coordinates are 0
    std::int32_t iteration_count = 0;
    SolveEnding ending = SolveEnding::converged;
    // The number of distinct iterates in the cycle when the iterate repeated, else 0.
    std::int32_t cycle_length = 0;
};

}  // namespace solver
