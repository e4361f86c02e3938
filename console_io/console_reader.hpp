// The input half of the console layer: free-form input statements that read
// integers and reals from standard input line by line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console_io/byte_buffer.hpp"
#include "console_io/operating_system.hpp"

namespace console_io {

class ConsoleReader {
public:
    // Where input bytes come from: reads at most `capacity` bytes into
    // `buffer` and returns the count delivered, 0 at the end of input.
    using InputSource = std::size_t (*)(char* buffer, std::size_t capacity);

    static constexpr std::size_t chunk_capacity = 256;

    explicit ConsoleReader(InputSource source = os::read_standard_input) : source_(source) {}

    // Begins an input statement on a new line of input.
    void begin_statement();
    // Fill one item each; a null value leaves the target as it was.
    void read_integer(std::int32_t& target);
    void read_real(float& target);
    // Ends the statement: the rest of the current line is discarded.
    void end_statement();

private:
    // Implementation details (the line assembly, the value scan and the token
    // checks) are declared by the implementation.
    InputSource source_;
};

// The process's one reader, created by the first input statement.
ConsoleReader& standard_console_reader();

}  // namespace console_io
