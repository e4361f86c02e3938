#include "console_io/byte_buffer.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>

namespace console_io {
namespace {

TEST(ByteBuffer, StartsAt1024AndGrowsInWholeStepsOf8192) {
    ByteBuffer buffer(StatementKind::input);
    EXPECT_EQ(buffer.capacity(), 0u);  // nothing is obtained before the first byte
    buffer.append('a');
    EXPECT_EQ(buffer.capacity(), 1024u);
    std::size_t growths = 0;
    std::size_t last_capacity = buffer.capacity();
    for (std::size_t i = 1; i < (std::size_t{1} << 24); ++i) {
        buffer.append(static_cast<char>('a' + i % 26));
        if (buffer.capacity() != last_capacity) {
            ++growths;
            EXPECT_EQ((buffer.capacity() - 1024) % 8192, 0u);
            EXPECT_GE(buffer.capacity(), 2 * last_capacity);  // geometric, so filling is linear
            last_capacity = buffer.capacity();
        }
    }
    EXPECT_LE(growths, 12u);
    EXPECT_EQ(buffer.length(), std::size_t{1} << 24);
    EXPECT_EQ(buffer[12345], static_cast<char>('a' + 12345 % 26));
}

// The texts and repeats after the first cross the end of the storage in hand,
// which must grow before they are copied: the first from 1024 bytes, the
// second from 9216.
TEST(ByteBuffer, AppendsTextsAndRepeatsAndKeepsItsStorageWhenCleared) {
    ByteBuffer buffer(StatementKind::output);
    buffer.append(std::string_view("abc"));
    buffer.append_repeated(' ', 3);
    buffer.append(std::string(1020, 'x'));
    buffer.append_repeated('-', 8200);
    EXPECT_EQ(buffer.view(), "abc   " + std::string(1020, 'x') + std::string(8200, '-'));
    const std::size_t capacity = buffer.capacity();
    buffer.clear();
    EXPECT_EQ(buffer.view(), "");
    EXPECT_EQ(buffer.capacity(), capacity);
    buffer.append_repeated('*', 0);
    buffer.append(std::string_view());
    EXPECT_EQ(buffer.length(), 0u);
}

// After one byte: a count whose length wraps around, and one whose length is
// the whole address space, where growing the capacity step by step would wrap.
TEST(ByteBuffer, AnImpossibleSizeGivesTheAllocationReport) {
    constexpr std::size_t largest_count = std::numeric_limits<std::size_t>::max();
    for (const std::size_t count : {largest_count, largest_count - 1}) {
        EXPECT_EXIT(
            {
                ByteBuffer buffer(StatementKind::output);
                buffer.append('x');
                buffer.append_repeated(' ', count);
            },
            ::testing::ExitedWithCode(255),
            "^\\? FORTRAN Runtime Error:\n\\? Buffer allocation failed\n\\? "
            "WRITE\\(UNIT=\\*,\\.\\.\\.\n$")
            << count;
    }
}

}  // namespace
}  // namespace console_io
