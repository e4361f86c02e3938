// The problem the programs solve: up to 100 weighted demand points in the
// plane or in space, a start point, and the constants of the iteration that
// looks for their Weber point.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace solver {

// The space a problem lies in, by its number of coordinates: x and y in the
// plane, x, y and z in space. No other number of coordinates exists.
enum class Dimension : std::int32_t { planar = 2, spatial = 3 };

inline constexpr std::size_t coordinate_count(Dimension dimension) {
    return static_cast<std::size_t>(dimension);
}

// The coordinates a point holds: those of the largest dimension.
inline constexpr std::size_t max_dimension = coordinate_count(Dimension::spatial);

// One coordinate per dimension, x, y (, z); unused coordinates are ignored.
using Point = std::array<float, max_dimension>;

struct DemandPoint {
    Point coordinates{};
    float weight = 0.0f;
};

// The most demand points a problem has. The greeting and the refusal of a
// larger count say "100" in their texts (solver/solver_dialogue.cpp).
inline constexpr std::int32_t demand_table_capacity = 100;

// Entries 1 to `count` are used, stored at indices 0 to count - 1. The count is
// kept as the user typed it; the solver never reads past the capacity.
struct DemandTable {
    std::array<DemandPoint, demand_table_capacity> points{};
    std::int32_t count = 0;
};

// Added to every squared distance so that the iterate may sit on a demand
// point, and the largest movement of a coordinate that counts as standing still.
inline constexpr float tolerance = 1.0e-8f;
static_assert(tolerance == 0x1.5798eep-27f);  // the single 0x322BCC77

// Ends an iterate that neither stands still nor repeats, as with negative
// weights or equal weights creeping along a segment. Far above the count of
// any solve that ends otherwise in the tests (a wide cycle repeats at 5788),
// and a fraction of a second for a full table.
inline constexpr std::int32_t max_iterations = 100000;

}  // namespace solver
