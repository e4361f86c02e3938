#include "console_io/byte_buffer.hpp"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace console_io {

ByteBuffer::~ByteBuffer() {
    if (on_the_heap()) {
        std::free(bytes_);
    }
}

void ByteBuffer::append_repeated(char byte, std::size_t count) {
    if (count > capacity_ - length_) {
        reserve(length_ + count);
    }
    if (count != 0) {
        std::memset(bytes_ + length_, byte, count);
        length_ += count;
    }
}

void ByteBuffer::reserve(std::size_t needed) {
    constexpr std::size_t largest = std::numeric_limits<std::size_t>::max() / 2;
    if (needed < length_ || needed > largest) {  // the length would overflow
        raise_run_error({buffer_allocation_failed, owner_});
    }
    std::size_t capacity = capacity_ == 0 ? initial_capacity : capacity_;
    while (capacity < needed) {
        const std::size_t steps = capacity / growth_step + 1;
        capacity += steps * growth_step;
    }
    if (capacity == initial_capacity) {
        bytes_ = first_storage_.data();
        capacity_ = capacity;
        return;
    }
    // The first growth past the buffer's own storage copies its bytes into
    // memory of the C library's; every later one lets realloc move them.
    void* grown = on_the_heap() ? std::realloc(bytes_, capacity) : std::malloc(capacity);
    if (grown == nullptr) {
        raise_run_error({buffer_allocation_failed, owner_});
    }
    if (!on_the_heap() && length_ != 0) {
        std::memcpy(grown, bytes_, length_);
    }
    bytes_ = static_cast<char*>(grown);
    capacity_ = capacity;
}

}  // namespace console_io
