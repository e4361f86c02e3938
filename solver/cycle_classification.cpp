#include "solver/cycle_classification.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace solver {
namespace {

// The magnitude of a finite value; an infinity or a NaN has no spacing of
// singles to speak of and counts as 0.
float finite_magnitude(float value) {
    return std::isfinite(value) ? std::fabs(value) : 0.0f;
}

// The spacing between consecutive singles at the magnitude `size`: the weight
// of the last significand bit, the smallest subnormal below the normal range.
// For a normal single that is the power of two at or below it, its exponent
// bits alone, times 2^-23 for the 23 fraction bits after the leading one:
// exact in double.
double single_spacing(float size) {
    if (size < std::numeric_limits<float>::min()) {
        return std::numeric_limits<float>::denorm_min();
    }
    constexpr std::uint32_t exponent_bits = 0x7F80'0000;
    constexpr double last_bit_weight = 0x1p-23;
    static_assert(last_bit_weight * (1 << (std::numeric_limits<float>::digits - 1)) == 1.0);
    const auto power_of_two =
        std::bit_cast<float>(std::bit_cast<std::uint32_t>(size) & exponent_bits);
    return static_cast<double>(power_of_two) * last_bit_weight;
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

}  // namespace

SolveEnding classify_cycle(std::span<const Point> cycle, std::span<const DemandPoint> points,
                           std::size_t dimension) {
    for (std::size_t k = 0; k < dimension; ++k) {
        if (!coordinate_settled(cycle, points, k)) {
            return SolveEnding::unsettled_cycle;
        }
    }
    return SolveEnding::settled_cycle;
}

}  // namespace solver
