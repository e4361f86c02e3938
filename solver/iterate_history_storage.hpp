// Where a solve keeps its earlier iterates: room for one point per iteration
// of the longest solve, and for the index over them (solver/iterate_history.hpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "solver/problem.hpp"

namespace solver {

// The index's full size keeps at least half of its slots empty for the
// longest solve. A point of 12 bytes per iteration and 4 bytes per slot make
// 2.2 MB, too large for a stack. The storage needs no initial contents, so a
// caller can keep it in static storage, where a solve never asks for memory
// that could be refused and its pages are touched only as far as a solve goes.
struct IterateHistoryStorage {
    static constexpr auto capacity = static_cast<std::size_t>(max_iterations);
    static constexpr int max_slot_bits = 18;
    static_assert((std::size_t{1} << max_slot_bits) >= 2 * capacity);

    std::array<Point, capacity> points;
    std::array<std::uint32_t, std::size_t{1} << max_slot_bits> slots;
};

}  // namespace solver
