// The square root of a double as the processor's instruction (SSE2 sqrtsd,
// AArch64 fsqrt, WebAssembly f64.sqrt): the correctly rounded root that IEEE
// 754 defines, NaN results aside, which the callers replace by the defined
// ones. It is the compiler's builtin, and the code is compiled with
// -fno-math-errno (CMakeLists.txt), so that it is the instruction at every
// optimisation level: GCC makes std::sqrt a call of the mathematical
// library's sqrt when it does not optimise, and a call for a negative
// operand when errno must be set, and the programs need no library but the C
// library.
#pragma once

namespace numeric {

inline double square_root(double value) {
    return __builtin_sqrt(value);
}

}  // namespace numeric
