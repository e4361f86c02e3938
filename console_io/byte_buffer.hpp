// A growable byte buffer for the console layer's record, line and token.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "console_io/run_error.hpp"

namespace console_io {

// Bytes with a length. The storage is obtained on first use with 1024 bytes
// and grows in whole steps of 8192 bytes, never shrinking. Each growth adds at
// least as many steps as the buffer already spans, so the capacity at least
// doubles and filling it with n bytes costs time linear in n. When storage
// cannot be obtained the statement in progress fails with "Buffer allocation
// failed".
//
// The first 1024 bytes are part of the buffer itself, and only a buffer that
// outgrows them asks the C library for memory: the console's buffers live in
// static storage, so a session whose lines and records all fit them
// allocates nothing, and the C library never sets up its allocator.
class ByteBuffer {
  public:
    static constexpr std::size_t initial_capacity = 1024;
    static constexpr std::size_t growth_step = 8192;

    constexpr explicit ByteBuffer(StatementKind owner) : owner_(owner) {}
    ~ByteBuffer();
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    void append(char byte) {
        if (length_ == capacity_) {
            reserve(length_ + 1);
        }
        bytes_[length_++] = byte;
    }
    // Inline, so that the texts of fixed length that the console appends, a
    // record end or a number's prefix, are copied by a store or two.
    void append(std::string_view bytes) {
        if (bytes.size() > capacity_ - length_) {
            reserve(length_ + bytes.size());
        }
        if (!bytes.empty()) {  // before the first byte there is no storage to copy to
            std::memcpy(bytes_ + length_, bytes.data(), bytes.size());
            length_ += bytes.size();
        }
    }
    void append_repeated(char byte, std::size_t count);
    void clear() { length_ = 0; }

    std::size_t length() const { return length_; }
    std::size_t capacity() const { return capacity_; }
    std::string_view view() const { return {bytes_, length_}; }
    // The bytes from `first` up to `last`, which is at most the length.
    std::string_view view(std::size_t first, std::size_t last) const {
        return {bytes_ + first, last - first};
    }
    char operator[](std::size_t index) const { return bytes_[index]; }

  private:
    // Makes room for `needed` bytes in all.
    void reserve(std::size_t needed);

    bool on_the_heap() const { return capacity_ > initial_capacity; }

    StatementKind owner_;
    char* bytes_ = nullptr;
    std::size_t length_ = 0;
    std::size_t capacity_ = 0;
    std::array<char, initial_capacity> first_storage_{};
};

}  // namespace console_io
