#include "solver/weiszfeld_solver.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "console_io/single_precision.hpp"
#include "solver/nan_propagating_arithmetic.hpp"

namespace solver {
namespace {

using console_io::to_single;
using nan_propagating::add;
using nan_propagating::divide;
using nan_propagating::multiply;
using nan_propagating::square_root;
using nan_propagating::subtract;

constexpr auto point_capacity = static_cast<std::size_t>(demand_table_capacity);
constexpr auto history_capacity = static_cast<std::size_t>(WeiszfeldSolver::max_iterations);

// A cycle is settled on a coordinate whose values spread over at most this
// many spacings of singles at the coordinate's size.
constexpr double settled_cycle_spacings = 64.0;

// The points that take part: none for a count of zero or less, and never more
// than the table holds.
std::span<const DemandPoint> used_points(const DemandTable& table) {
    const std::int32_t used = std::clamp(table.count, std::int32_t{0}, demand_table_capacity);
    return std::span(table.points).first(static_cast<std::size_t>(used));
}

double square(double value) {
    return multiply(value, value);
}

// The squared distance of `current` from `point` plus the tolerance, all in
// double: each difference squared by itself, the terms added in coordinate
// order, the tolerance last.
double smoothed_squared_distance(const Point& current, const Point& point, std::size_t dimension) {
    double sum = square(subtract(current[0], point[0]));
    for (std::size_t k = 1; k < dimension; ++k) {
        sum = add(sum, square(subtract(current[k], point[k])));
    }
    return add(sum, tolerance);
}

// One Weiszfeld step: the mean of the demand points, each weighted by its
// weight over its smoothed distance from `current`, normalised by the sum of
// those quotients. Every quotient, partial sum, normalised weight and partial
// coordinate is stored as a single, in the order written.
Point next_iterate(std::span<const DemandPoint> points, std::size_t dimension,
                   const Point& current) {
    std::array<float, point_capacity> quotient{};
    for (std::size_t i = 0; i < points.size(); ++i) {
        double squared = smoothed_squared_distance(current, points[i].coordinates, dimension);
        // The spatial form takes the root of |d|. The sum is never negative,
        // so this changes only the sign of a NaN.
        if (dimension == 3) {
            squared = std::fabs(squared);
        }
        quotient[i] = to_single(divide(points[i].weight, square_root(squared)));
    }

    float sum = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        sum = to_single(add(quotient[i], sum));
    }

    std::array<float, point_capacity> share{};
    for (std::size_t i = 0; i < points.size(); ++i) {
        share[i] = to_single(divide(quotient[i], sum));
    }

    Point next{};
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t k = 0; k < dimension; ++k) {
            next[k] = to_single(add(multiply(share[i], points[i].coordinates[k]), next[k]));
        }
    }
    return next;
}

// Whether some coordinate moved by more than the tolerance. Each movement is
// stored as a single before the comparison; a NaN movement is not a move.
bool moved_beyond_tolerance(const Point& current, const Point& next, std::size_t dimension) {
    for (std::size_t k = 0; k < dimension; ++k) {
        const float movement = to_single(std::fabs(subtract(next[k], current[k])));
        if (movement > tolerance) {
            return true;
        }
    }
    return false;
}

// The start points of the iterations of one solve, in order, with an
// open-addressing index over their bit patterns, so that an exact repeat is
// found in constant time. The storage of both is reserved once, for the
// longest solve; the index uses a part of its storage that doubles whenever it
// is half full, so that a short solve clears only a few slots.
class IterateHistory {
  public:
    explicit IterateHistory(std::size_t dimension) : dimension_(dimension) {
        points_.reserve(history_capacity);
        slots_.reserve(std::size_t{1} << max_slot_bits);
        slots_.assign(std::size_t{1} << slot_bits_, empty_slot);
    }

    // Records a point that is not yet recorded: the solve ends at the first
    // repeat, so the recorded points are all different.
    void record(const Point& point) {
        points_.push_back(point);
        if (2 * points_.size() > slots_.size()) {
            double_the_index();
        } else {
            index(points_.size() - 1);
        }
    }

    // The position of the recorded point whose coordinates have the bits of
    // `point`, if there is one.
    std::optional<std::size_t> find(const Point& point) const {
        for (std::size_t slot = first_slot(point); slots_[slot] != empty_slot;
             slot = next_slot(slot)) {
            const std::size_t position = slots_[slot];
            if (same_bits(points_[position], point)) {
                return position;
            }
        }
        return std::nullopt;
    }

    // The points recorded from `position` on.
    std::span<const Point> since(std::size_t position) const {
        return std::span(points_).subspan(position);
    }

  private:
    // The full index keeps at least half of its slots empty at the longest solve.
    static constexpr int initial_slot_bits = 8;
    static constexpr int max_slot_bits = 18;
    static_assert((std::size_t{1} << max_slot_bits) >= 2 * history_capacity);
    static constexpr std::uint32_t empty_slot = std::numeric_limits<std::uint32_t>::max();

    static std::uint32_t bits_of(float value) { return std::bit_cast<std::uint32_t>(value); }

    bool same_bits(const Point& left, const Point& right) const {
        for (std::size_t k = 0; k < dimension_; ++k) {
            if (bits_of(left[k]) != bits_of(right[k])) {
                return false;
            }
        }
        return true;
    }

    // Multiplicative hashing of the coordinates' bits: the multiplications
    // carry every bit into the top bits, which pick the slot.
    std::size_t first_slot(const Point& point) const {
        constexpr std::uint64_t multiplier = 0x9E37'79B9'7F4A'7C15;
        std::uint64_t hash = 0;
        for (std::size_t k = 0; k < dimension_; ++k) {
            hash = (hash ^ bits_of(point[k])) * multiplier;
        }
        return static_cast<std::size_t>(hash >> (64 - slot_bits_));
    }

    std::size_t next_slot(std::size_t slot) const { return (slot + 1) & (slots_.size() - 1); }

    void index(std::size_t position) {
        std::size_t slot = first_slot(points_[position]);
        while (slots_[slot] != empty_slot) {
            slot = next_slot(slot);
        }
        slots_[slot] = static_cast<std::uint32_t>(position);
    }

    // Within the reserved storage: assign never reallocates below the capacity.
    void double_the_index() {
        ++slot_bits_;
        slots_.assign(std::size_t{1} << slot_bits_, empty_slot);
        for (std::size_t position = 0; position < points_.size(); ++position) {
            index(position);
        }
    }

    std::size_t dimension_;
    int slot_bits_ = initial_slot_bits;
    std::vector<Point> points_;
    std::vector<std::uint32_t> slots_;  // positions in points_, or empty_slot
};

// The magnitude of a finite value; an infinity or a NaN has no spacing of
// singles to speak of and counts as 0.
float finite_magnitude(float value) {
    return std::isfinite(value) ? std::fabs(value) : 0.0f;
}

// The spacing between consecutive singles at the magnitude `size`: the weight
// of the last significand bit, the smallest subnormal below the normal range.
double single_spacing(float size) {
    if (size < std::numeric_limits<float>::min()) {
        return std::numeric_limits<float>::denorm_min();
    }
    return std::ldexp(1.0, std::ilogb(size) - (std::numeric_limits<float>::digits - 1));
}

// Whether coordinate `k` stays within the noise of single precision over the
// cycle: all its values the same, or spread by at most the tolerance or by at
// most `settled_cycle_spacings` spacings of singles at the largest magnitude
// of the coordinate among the demand points and the cycle. A NaN among
// differing values is never settled.
bool coordinate_settled(std::span<const Point> cycle, std::span<const DemandPoint> points,
                        std::size_t k) {
    const float first = cycle.front()[k];
    bool all_same = true;
    bool has_nan = false;
    float smallest = first;
    float largest = first;
    float size = 0.0f;
    for (const Point& point : cycle) {
        const float value = point[k];
        all_same =
            all_same && std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(first);
        has_nan = has_nan || std::isnan(value);
        smallest = std::min(smallest, value);
        largest = std::max(largest, value);
        size = std::max(size, finite_magnitude(value));
    }
    if (all_same) {
        return true;
    }
    if (has_nan) {
        return false;
    }
    for (const DemandPoint& point : points) {
        size = std::max(size, finite_magnitude(point.coordinates[k]));
    }
    // Never inf - inf: two infinities of one sign would be all the same.
    const double spread = static_cast<double>(largest) - static_cast<double>(smallest);
    return spread <= tolerance || spread <= settled_cycle_spacings * single_spacing(size);
}

SolveEnding classify_cycle(std::span<const Point> cycle, std::span<const DemandPoint> points,
                           std::size_t dimension) {
    for (std::size_t k = 0; k < dimension; ++k) {
        if (!coordinate_settled(cycle, points, k)) {
            return SolveEnding::unsettled_cycle;
        }
    }
    return SolveEnding::settled_cycle;
}

}  // namespace

WeiszfeldSolver::WeiszfeldSolver(int dimension) : dimension_(dimension) {
    if (dimension != 2 && dimension != 3) {
        throw std::invalid_argument("WeiszfeldSolver: the dimension must be 2 or 3");
    }
}

SolveResult WeiszfeldSolver::solve(const DemandTable& table, const Point& start,
                                   const std::function<void()>& on_iteration) const {
    const std::span<const DemandPoint> points = used_points(table);
    const auto dimension = static_cast<std::size_t>(dimension_);
    IterateHistory history(dimension);
    Point current = start;
    std::int32_t iteration_count = 0;
    // Before the first iteration every movement counts as 1.0, more than the
    // tolerance, so the first iteration always runs.
    for (;;) {
        ++iteration_count;
        if (on_iteration) {
            on_iteration();
        }
        history.record(current);
        const Point next = next_iterate(points, dimension, current);

        if (!moved_beyond_tolerance(current, next, dimension)) {
            return {next, iteration_count, SolveEnding::converged};
        }
        // An exact repeat of an earlier start point: from here the iterates
        // run through the same cycle for ever and never stand still.
        if (const std::optional<std::size_t> repeated = history.find(next)) {
            const std::span<const Point> cycle = history.since(*repeated);
            return {next, iteration_count, classify_cycle(cycle, points, dimension),
                    static_cast<std::int32_t>(cycle.size())};
        }
        if (iteration_count == max_iterations) {
            return {next, iteration_count, SolveEnding::iteration_cap};
        }
        current = next;
    }
}

}  // namespace solver
