// An output sink for writer tests that keeps every byte delivered and the size
// of every write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace console_io {

struct Captured {
    static inline std::string bytes;
    static inline std::vector<std::size_t> write_sizes;
    static void reset() {
        bytes.clear();
        write_sizes.clear();
    }
};

inline std::int32_t capturing_sink(std::string_view bytes) {
    Captured::bytes.append(bytes);
    Captured::write_sizes.push_back(bytes.size());
    return 0;
}

}  // namespace console_io
