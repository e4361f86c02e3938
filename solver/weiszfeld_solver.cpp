#include "solver/weiszfeld_solver.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <experimental/simd>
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

// Pairs of doubles and of singles, for two neighbouring demand points side by
// side: the square roots and divisions are most of an iteration's work, and
// the processor's divider takes about as long for a pair of them as for one.
using DoublePair = std::experimental::fixed_size_simd<double, 2>;
using SinglePair = std::experimental::fixed_size_simd<float, 2>;

// The hardware's own operations, on doubles and on pairs. Wherever their value
// is not a NaN it is the value that the defined NaN operations give.
struct HardwareOperations {
    template <typename Value>
    static Value add(const Value& left, const Value& right) {
        return left + right;
    }
    template <typename Value>
    static Value subtract(const Value& left, const Value& right) {
        return left - right;
    }
    template <typename Value>
    static Value multiply(const Value& left, const Value& right) {
        return left * right;
    }
    template <typename Value>
    static Value divide(const Value& left, const Value& right) {
        return left / right;
    }
    static double square_root(double value) { return std::sqrt(value); }
    static DoublePair square_root(const DoublePair& value) {
        return std::experimental::sqrt(value);
    }
    static double absolute(double value) { return std::fabs(value); }
    static DoublePair absolute(const DoublePair& value) { return std::experimental::abs(value); }
};

// The largest finite single, as a double.
constexpr auto largest_single = static_cast<double>(std::numeric_limits<float>::max());

// Whether the hardware's value of an expression can be stored by a plain
// rounding to single: it is not a NaN, so no NaN arose on the way and it is the
// defined value, and it lies within the range of singles.
bool plainly_storable(double value) {
    return std::fabs(value) <= largest_single;
}

// The value that the iteration stores for an expression whose hardware value
// is `value`: rounded to single and widened back, as later expressions read it.
// Only a value that is not plainly storable, which is rare, is replaced by
// `defined_value()`, the expression evaluated with the defined NaNs and rounded
// with overflow to infinity. So each stored value costs one test, instead of
// one per operation and one more for the rounding.
//
// Every rounding of a double has its own test before it, and a pair is rounded
// as a pair: GCC 12 merges unguarded roundings of neighbouring doubles into
// vector instructions and then drops the rounding.
template <typename DefinedValue>
double stored(double value, const DefinedValue& defined_value) {
    if (plainly_storable(value)) [[likely]] {
        return static_cast<float>(value);
    }
    return to_single(defined_value());
}

// The same for `expression`, a callable that takes the operations to evaluate
// it with.
template <typename Expression>
double stored(const Expression& expression) {
    return stored(expression(HardwareOperations{}),
                  [&] { return expression(nan_propagating::DefinedNanOperations{}); });
}

// The demand points as the iteration reads them: every coordinate and weight
// widened to double once per solve (exactly, and every expression evaluates in
// double), one array per coordinate so that neighbouring points load as a
// pair. The entry after the last point is zero, the second half of the last
// pair when the count is odd.
struct WidePoints {
    std::array<std::array<double, point_capacity + 1>, max_dimension> coordinates;
    std::array<double, point_capacity + 1> weights;
    std::size_t count;
};

WidePoints widened(std::span<const DemandPoint> points) {
    WidePoints wide;
    wide.count = points.size();
    for (std::size_t i = 0; i <= points.size(); ++i) {
        const DemandPoint point = i < points.size() ? points[i] : DemandPoint{};
        for (std::size_t k = 0; k < max_dimension; ++k) {
            wide.coordinates[k][i] = point.coordinates[k];
        }
        wide.weights[i] = point.weight;
    }
    return wide;
}

// The quotient of a point's weight over its smoothed distance from `current`,
// one expression: each difference squared by itself, the squares added in
// coordinate order, the tolerance last, the root, the division. The spatial
// form takes the root of |d|; the sum is never negative, so that changes only
// the sign of a NaN. `Value` is a double, or a pair for two points at once.
template <std::size_t dimension, typename Operations, typename Value>
Value weight_over_distance(const Operations& operations,
                           const std::array<Value, dimension>& current,
                           const std::array<Value, dimension>& coordinates, const Value& weight) {
    const auto square = [&](const Value& value) { return operations.multiply(value, value); };
    Value squared = square(operations.subtract(current[0], coordinates[0]));
    for (std::size_t k = 1; k < dimension; ++k) {
        squared = operations.add(squared, square(operations.subtract(current[k], coordinates[k])));
    }
    squared = operations.add(squared, static_cast<Value>(tolerance));
    if (dimension == 3) {
        squared = operations.absolute(squared);
    }
    return operations.divide(weight, operations.square_root(squared));
}

template <std::size_t dimension>
double defined_quotient(const WidePoints& points, std::size_t i,
                        const std::array<double, dimension>& current) {
    std::array<double, dimension> coordinates;
    for (std::size_t k = 0; k < dimension; ++k) {
        coordinates[k] = points.coordinates[k][i];
    }
    return weight_over_distance(nan_propagating::DefinedNanOperations{}, current, coordinates,
                                points.weights[i]);
}

// The stored quotients of points i and i + 1, computed by the hardware as a
// pair and rounded as a pair; should one of them not be plainly storable, each
// is stored on its own.
template <std::size_t dimension>
DoublePair stored_quotients(const WidePoints& points, std::size_t i,
                            const std::array<double, dimension>& current) {
    std::array<DoublePair, dimension> current_pair;
    std::array<DoublePair, dimension> coordinates;
    for (std::size_t k = 0; k < dimension; ++k) {
        current_pair[k] = current[k];
        coordinates[k].copy_from(&points.coordinates[k][i], std::experimental::element_aligned);
    }
    const DoublePair weights(&points.weights[i], std::experimental::element_aligned);
    const DoublePair quotients =
        weight_over_distance(HardwareOperations{}, current_pair, coordinates, weights);

    // Both plainly storable, tested on the pair at once and written out here:
    // GCC 12 keeps a function for this test out of line, and the call made a
    // solve 7% slower.
    if (std::experimental::all_of(std::experimental::abs(quotients) <= largest_single)) [[likely]] {
        return std::experimental::static_simd_cast<DoublePair>(
            std::experimental::static_simd_cast<SinglePair>(quotients));
    }
    return DoublePair([&](std::size_t lane) {
        return stored(quotients[lane], [&] { return defined_quotient(points, i + lane, current); });
    });
}

// One Weiszfeld step: the mean of the demand points, each weighted by its
// weight over its smoothed distance from `current`, normalised by the sum of
// those quotients. Every quotient, partial sum, normalised weight and partial
// coordinate is stored as a single, in the order written. The sum is formed in
// the loop that computes the quotients, and the coordinates in the loop that
// normalises the weights, so that the processor works ahead on the next
// quotients and weights while each addition waits for the one before it.
template <std::size_t dimension>
Point next_iterate(const WidePoints& points, const Point& current_point) {
    std::array<double, dimension> current;
    for (std::size_t k = 0; k < dimension; ++k) {
        current[k] = current_point[k];
    }

    std::array<double, point_capacity + 1> quotients;
    double sum = 0.0;
    const auto add_to_sum = [&](double quotient) {
        sum = stored([&](const auto& operations) { return operations.add(quotient, sum); });
    };
    for (std::size_t i = 0; i < points.count; i += 2) {
        const DoublePair pair = stored_quotients(points, i, current);
        pair.copy_to(&quotients[i], std::experimental::element_aligned);
        add_to_sum(pair[0]);
        if (i + 1 < points.count) {
            add_to_sum(pair[1]);
        }
    }

    std::array<double, dimension> next{};
    for (std::size_t i = 0; i < points.count; ++i) {
        const double share =
            stored([&](const auto& operations) { return operations.divide(quotients[i], sum); });
        for (std::size_t k = 0; k < dimension; ++k) {
            next[k] = stored([&](const auto& operations) {
                return operations.add(operations.multiply(share, points.coordinates[k][i]),
                                      next[k]);
            });
        }
    }

    Point result{};
    for (std::size_t k = 0; k < dimension; ++k) {
        result[k] = static_cast<float>(next[k]);  // exact: a single widened
    }
    return result;
}

Point next_iterate(const WidePoints& points, std::size_t dimension, const Point& current) {
    return dimension == 2 ? next_iterate<2>(points, current) : next_iterate<3>(points, current);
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
    // A solve begins with 16 slots, so that a short one clears only 64 bytes;
    // the full index keeps at least half of its slots empty at the longest solve.
    static constexpr int initial_slot_bits = 4;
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
    const WidePoints wide_points = widened(points);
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
        const Point next = next_iterate(wide_points, dimension, current);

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
