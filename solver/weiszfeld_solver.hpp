// The Weiszfeld iteration for the weighted Euclidean median (the Weber point)
// of up to 100 demand points in two or three dimensions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace solver {

inline constexpr int max_dimension = 3;
inline constexpr std::int32_t demand_table_capacity = 100;

// The space a problem lies in, by its number of coordinates: x and y in the
// plane, x, y and z in space. No other number of coordinates exists.
enum class Dimension : std::int32_t { planar = 2, spatial = 3 };

inline constexpr std::size_t coordinate_count(Dimension dimension) {
    return static_cast<std::size_t>(dimension);
}

// Added to every squared distance so that the iterate may sit on a demand
// point, and the largest movement of a coordinate that counts as standing still.
inline constexpr float tolerance = 1.0e-8f;
static_assert(tolerance == 0x1.5798eep-27f);  // the single 0x322BCC77

// One coordinate per dimension, x, y (, z); unused coordinates are ignored.
using Point = std::array<float, max_dimension>;

struct DemandPoint {
    Point coordinates{};
    float weight = 0.0f;
};

// Entries 1 to `count` are used, stored at indices 0 to count - 1. The count is
// kept as the user typed it; the solver never reads past the capacity.
struct DemandTable {
    std::array<DemandPoint, demand_table_capacity> points{};
    std::int32_t count = 0;
};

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

// What a solve calls at the start of every iteration: a reference to a
// callable `(std::int32_t iteration, const Point& from)` that the caller keeps
// alive for the whole solve, given the iteration's number, counted from 1, and
// the iterate the iteration starts from. It holds two pointers and allocates
// nothing; the default one calls nothing.
class IterationNotification {
  public:
    IterationNotification() = default;
    template <typename Callable>
    explicit IterationNotification(const Callable& callable)
        : callable_(&callable), call_(&call<Callable>) {}

    void operator()(std::int32_t iteration, const Point& from) const {
        if (call_ != nullptr) {
            call_(callable_, iteration, from);
        }
    }

  private:
    template <typename Callable>
    static void call(const void* callable, std::int32_t iteration, const Point& from) {
        (*static_cast<const Callable*>(callable))(iteration, from);
    }

    const void* callable_ = nullptr;
    void (*call_)(const void* callable, std::int32_t iteration, const Point& from) = nullptr;
};

class WeiszfeldSolver {
  public:
    // Ends an iterate that neither stands still nor repeats, as with negative
    // weights or equal weights creeping along a segment. Far above the count
    // of any solve that ends otherwise in the tests (a wide cycle repeats at
    // 5788), and a fraction of a second for a full table.
    static constexpr std::int32_t max_iterations = 100000;

    explicit constexpr WeiszfeldSolver(Dimension dimension) : dimension_(dimension) {}

    // Iterates from `start` until the iterate stops moving (or repeats, or the
    // cap is reached). `on_iteration` is called at the start of every
    // iteration, after the count has been increased. One solve runs at a
    // time: every solve keeps its earlier iterates in the same static storage.
    SolveResult solve(const DemandTable& table, const Point& start,
                      IterationNotification on_iteration = {}) const;

  private:
    Dimension dimension_;
};

}  // namespace solver
