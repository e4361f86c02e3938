// A pair of doubles in one WebAssembly SIMD register (a v128 of two f64
// lanes), for the browser build compiled with -msimd128: each operation is
// one f64x2 instruction, the IEEE operation on each lane, as the
// data-parallel pair of numeric/double_pair.hpp is on x86 and ARM.
//
// WebAssembly leaves the sign and payload of a NaN that an f64x2 instruction
// makes to the engine, as it does for the scalar f64 ones. The iteration keeps
// no such NaN: a pair holding one is not `both_within`, and each lane is then
// evaluated again with the defined NaNs (numeric/storing_as_single.hpp).
// The absolute value is the exception, a bit operation defined on NaNs too.
#pragma once

#include <wasm_simd128.h>

#include <concepts>
#include <cstddef>

namespace numeric {

class WasmSimdDoublePair {
  public:
    WasmSimdDoublePair() : lanes_(wasm_f64x2_const_splat(0.0)) {}
    // Both lanes `value`, implicitly, as the other pairs are made.
    WasmSimdDoublePair(double value) : lanes_(wasm_f64x2_splat(value)) {}
    WasmSimdDoublePair(double first, double second) : lanes_(wasm_f64x2_make(first, second)) {}
    // Lane i the value `lane_value(i)`, first lane 0.
    template <typename LaneValue>
    requires std::invocable<const LaneValue&, std::size_t>
    explicit WasmSimdDoublePair(const LaneValue& lane_value)
        : WasmSimdDoublePair(lane_value(std::size_t{0}), lane_value(std::size_t{1})) {}
    explicit WasmSimdDoublePair(v128_t lanes) : lanes_(lanes) {}

    v128_t lanes() const { return lanes_; }
    double operator[](std::size_t lane) const {
        return lane == 0 ? wasm_f64x2_extract_lane(lanes_, 0) : wasm_f64x2_extract_lane(lanes_, 1);
    }

    friend WasmSimdDoublePair operator+(const WasmSimdDoublePair& left,
                                        const WasmSimdDoublePair& right) {
        return WasmSimdDoublePair(wasm_f64x2_add(left.lanes_, right.lanes_));
    }
    friend WasmSimdDoublePair operator-(const WasmSimdDoublePair& left,
                                        const WasmSimdDoublePair& right) {
        return WasmSimdDoublePair(wasm_f64x2_sub(left.lanes_, right.lanes_));
    }
    friend WasmSimdDoublePair operator*(const WasmSimdDoublePair& left,
                                        const WasmSimdDoublePair& right) {
        return WasmSimdDoublePair(wasm_f64x2_mul(left.lanes_, right.lanes_));
    }
    friend WasmSimdDoublePair operator/(const WasmSimdDoublePair& left,
                                        const WasmSimdDoublePair& right) {
        return WasmSimdDoublePair(wasm_f64x2_div(left.lanes_, right.lanes_));
    }

  private:
    v128_t lanes_;
};

inline void load_pair(WasmSimdDoublePair& pair, const double* first) {
    pair = WasmSimdDoublePair(wasm_v128_load(first));
}

inline void store_pair(const WasmSimdDoublePair& pair, double* first) {
    wasm_v128_store(first, pair.lanes());
}

inline WasmSimdDoublePair square_root(const WasmSimdDoublePair& pair) {
    return WasmSimdDoublePair(wasm_f64x2_sqrt(pair.lanes()));
}

inline WasmSimdDoublePair absolute(const WasmSimdDoublePair& pair) {
    return WasmSimdDoublePair(wasm_f64x2_abs(pair.lanes()));
}

// A NaN lane compares false, so the pair is not within.
inline bool both_within(const WasmSimdDoublePair& pair, double bound) {
    return wasm_i64x2_all_true(
        wasm_f64x2_le(wasm_f64x2_abs(pair.lanes()), wasm_f64x2_splat(bound)));
}

// Each lane rounded to single (into the low lanes of an f32x4) and widened
// back. Only for lanes within the range of singles, as `both_within` tells.
// LLVM 19 turns the two conversions into a rounding of each lane on its own,
// as exact.
inline WasmSimdDoublePair rounded_to_singles(const WasmSimdDoublePair& pair) {
    return WasmSimdDoublePair(
        wasm_f64x2_promote_low_f32x4(wasm_f32x4_demote_f64x2_zero(pair.lanes())));
}

}  // namespace numeric
