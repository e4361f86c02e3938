#include "console_io/byte_buffer.hpp"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace console_io {

ByteBuffer::~ByteBuffer() {
    std::free(bytes_);
}

void ByteBuffer::append(std::string_view bytes) {
    if (bytes.size() > capacity_ - length_) {
        reserve(length_ + bytes.size());
    }
    if (!bytes.empty()) {
        std::memcpy(bytes_ + length_, bytes.data(), bytes.size());
        length_ += bytes.size();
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
    void* grown = std::realloc(bytes_, capacity);
    if (grown == nullptr) {
        raise_run_error({buffer_allocation_failed, owner_});
    }
    bytes_ = static_cast<char*>(grown);
    capacity_ = capacity;
}

}  // namespace console_io
