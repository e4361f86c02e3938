// An independent model of the power of ten by squaring that the conversions
// scale with, for the fuzz targets' models of those conversions.
#pragma once

#include <cstdint>

namespace fuzz_models {

inline double model_power_of_ten(std::int32_t n) {
    double r = 1.0;
    double x = 10.0;
    for (;;) {
        const std::int32_t b = n & 1;
        n >>= 1;
        if (n == 0) {
            return r * x;
        }
        if (b == 1) {
            r = r * x;
        }
        x = x * x;
    }
}

}  // namespace fuzz_models
