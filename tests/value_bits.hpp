// A single or a double named by its bits, and the bits of one, for the tests
// that must give or compare a value exactly: a NaN's payload, a negative zero,
// the neighbour of a value.
#pragma once

#include <bit>
#include <cstdint>

namespace test_support {

constexpr float single_with_bits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

constexpr double double_with_bits(std::uint64_t bits) {
    return std::bit_cast<double>(bits);
}

constexpr std::uint32_t bits_of(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

constexpr std::uint64_t bits_of(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

}  // namespace test_support
