#include "numeric/bit_cast.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace numeric {
namespace {

// The copy through memcpy, which a library without std::bit_cast uses, gives
// std::bit_cast's bits both ways, for NaNs of both signs with payloads, the
// infinities, zeros and subnormals.
TEST(BitCast, TheCopyThroughMemcpyGivesTheBitsOfStdBitCast) {
    const std::uint32_t single_bits[] = {0x0000'0000, 0x8000'0000, 0x0000'0001, 0x3F80'0000,
                                         0x7F80'0000, 0xFF80'0000, 0x7FC0'0000, 0xFFC0'0000,
                                         0x7FFF'FFFF, 0xFF80'1234};
    for (const std::uint32_t bits : single_bits) {
        const float value = std::bit_cast<float>(bits);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(bit_cast_through_memcpy<float>(bits)), bits);
        EXPECT_EQ(bit_cast_through_memcpy<std::uint32_t>(value), bits);
        EXPECT_EQ(bit_cast<std::uint32_t>(value), bits);
    }
    const std::uint64_t double_bits[] = {
        0x0000'0000'0000'0000, 0x8000'0000'0000'0000, 0x0000'0000'0000'0001, 0x7FF0'0000'0000'0000,
        0xFFF0'0000'0000'0000, 0xFFF8'0000'0000'0000, 0x7FF0'0000'0000'0001, 0xFFFF'FFFF'E000'0000};
    for (const std::uint64_t bits : double_bits) {
        const double value = std::bit_cast<double>(bits);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(bit_cast_through_memcpy<double>(bits)), bits);
        EXPECT_EQ(bit_cast_through_memcpy<std::uint64_t>(value), bits);
        EXPECT_EQ(bit_cast<std::uint64_t>(value), bits);
    }
}

}  // namespace
}  // namespace numeric
