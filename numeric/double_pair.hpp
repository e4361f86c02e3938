// Pairs of doubles, for two neighbouring demand points side by side: the
// square roots and divisions are most of an iteration's work, and a
// processor's divider takes about as long for a pair of them as for one.
//
// Where the C++ library has the data-parallel types of <experimental/simd>
// (libstdc++), a pair is a fixed_size_simd of two doubles and each operation
// one vector instruction. The browser build, whose libc++ has not, compiles
// with WebAssembly's SIMD instructions and has a pair of its own on them
// (numeric/wasm_simd_double_pair.hpp). Elsewhere a pair is two doubles and
// each operation is done on the first and then on the second. Every way each
// operation is the IEEE operation on each lane, so all give the same bits;
// the iteration is written once, with the operators and the functions below,
// for whichever `DoublePair` the build has. Defining
// SOLVER_SCALAR_DOUBLE_PAIRS chooses the scalar pair on any build, so that
// they can be compared on the same machine.
#pragma once

#include <array>
#include <cmath>
#include <concepts>
#include <cstddef>

#if __has_include(<experimental/simd>)
#include <experimental/simd>
#endif
#if defined(__wasm_simd128__) && !defined(SOLVER_SCALAR_DOUBLE_PAIRS)
#include "numeric/wasm_simd_double_pair.hpp"
#define SOLVER_HAS_WASM_SIMD_DOUBLE_PAIR 1
#endif

#include "numeric/square_root.hpp"

namespace numeric {

// Two doubles, computed one after the other.
class ScalarDoublePair {
  public:
    ScalarDoublePair() = default;
    // Both lanes `value`, as a data-parallel pair is made from one double, and
    // implicitly so, as there: the iteration writes `pair = value`.
    ScalarDoublePair(double value) : lanes_{value, value} {}
    ScalarDoublePair(double first, double second) : lanes_{first, second} {}
    // Lane i the value `lane_value(i)`, first lane 0, as a data-parallel pair
    // is made from a generator.
    template <typename LaneValue>
    requires std::invocable<const LaneValue&, std::size_t>
    explicit ScalarDoublePair(const LaneValue& lane_value)
        : lanes_{lane_value(std::size_t{0}), lane_value(std::size_t{1})} {}

    double operator[](std::size_t lane) const { return lanes_[lane]; }

    friend ScalarDoublePair operator+(const ScalarDoublePair& left, const ScalarDoublePair& right) {
        return {left[0] + right[0], left[1] + right[1]};
    }
    friend ScalarDoublePair operator-(const ScalarDoublePair& left, const ScalarDoublePair& right) {
        return {left[0] - right[0], left[1] - right[1]};
    }
    friend ScalarDoublePair operator*(const ScalarDoublePair& left, const ScalarDoublePair& right) {
        return {left[0] * right[0], left[1] * right[1]};
    }
    friend ScalarDoublePair operator/(const ScalarDoublePair& left, const ScalarDoublePair& right) {
        return {left[0] / right[0], left[1] / right[1]};
    }

  private:
    std::array<double, 2> lanes_{};
};

// Sets `pair` to the double at `first` and the one after it.
inline void load_pair(ScalarDoublePair& pair, const double* first) {
    pair = {first[0], first[1]};
}

// Writes the lanes of `pair` to the double at `first` and the one after it.
inline void store_pair(const ScalarDoublePair& pair, double* first) {
    first[0] = pair[0];
    first[1] = pair[1];
}

inline ScalarDoublePair square_root(const ScalarDoublePair& pair) {
    return {square_root(pair[0]), square_root(pair[1])};
}

inline ScalarDoublePair absolute(const ScalarDoublePair& pair) {
    return {std::fabs(pair[0]), std::fabs(pair[1])};
}

// Whether both lanes lie within [-bound, bound]: neither is a NaN.
inline bool both_within(const ScalarDoublePair& pair, double bound) {
    return std::fabs(pair[0]) <= bound && std::fabs(pair[1]) <= bound;
}

// Each lane rounded to single and widened back. Only for lanes within the
// range of singles, as `both_within` tells: no NaN, no overflow.
inline ScalarDoublePair rounded_to_singles(const ScalarDoublePair& pair) {
    return {static_cast<float>(pair[0]), static_cast<float>(pair[1])};
}

#if defined(__cpp_lib_experimental_parallel_simd) && !defined(SOLVER_SCALAR_DOUBLE_PAIRS)
#define SOLVER_HAS_SIMD_DOUBLE_PAIR 1

// Two doubles in the processor's vector unit.
using SimdDoublePair = std::experimental::fixed_size_simd<double, 2>;

inline void load_pair(SimdDoublePair& pair, const double* first) {
    pair.copy_from(first, std::experimental::element_aligned);
}

inline void store_pair(const SimdDoublePair& pair, double* first) {
    pair.copy_to(first, std::experimental::element_aligned);
}

inline SimdDoublePair square_root(const SimdDoublePair& pair) {
    return std::experimental::sqrt(pair);
}

inline SimdDoublePair absolute(const SimdDoublePair& pair) {
    return std::experimental::abs(pair);
}

inline bool both_within(const SimdDoublePair& pair, double bound) {
    return std::experimental::all_of(std::experimental::abs(pair) <= bound);
}

inline SimdDoublePair rounded_to_singles(const SimdDoublePair& pair) {
    using SinglePair = std::experimental::fixed_size_simd<float, 2>;
    return std::experimental::static_simd_cast<SimdDoublePair>(
        std::experimental::static_simd_cast<SinglePair>(pair));
}

using DoublePair = SimdDoublePair;
#elif defined(SOLVER_HAS_WASM_SIMD_DOUBLE_PAIR)
using DoublePair = WasmSimdDoublePair;
#else
using DoublePair = ScalarDoublePair;
#endif

}  // namespace numeric
