/*
 * Computes powers of ten by multiplying together repeated squares of 10.
 */
#include "console_io/powers_of_ten.hpp"

namespace console_io {

double power_of_ten(std::int32_t n) {
    double result = 1.0;
    double square = 10.0;
    auto bits_left = static_cast<std::uint32_t>(n);
    for (;;) {
        const bool lowest_bit = (bits_left & 1u) != 0;
        bits_left >>= 1;
        // The highest set bit ends here: n = 5 returns 10 * 10^4.
        if (bits_left == 0) {
            return result * square;
        }
        if (lowest_bit) {
            result = result * square;
        }
        square = square * square;
    }
}

}  // namespace console_io
