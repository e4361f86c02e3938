// The few services of the operating system that the console layer needs:
// standard input, standard output and standard error as byte streams, the
// system's own text for an error code, and the end of the process.
// One implementation per platform is chosen at build time; nothing else in
// the console layer knows which platform it runs on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console_io::os {

// Reads at most `capacity` bytes of standard input into `buffer` and returns
// how many were delivered. 0 means the end of input; a failed read also
// delivers 0 bytes.
std::size_t read_standard_input(char* buffer, std::size_t capacity);

// Writes all `bytes` to standard output, continuing short writes and retrying
// interrupted ones. Returns 0 when every byte was written, otherwise the
// operating system's error code of the failed write (never 0).
std::int32_t write_standard_output(std::string_view bytes);

// Writes `bytes` to standard error straight away, unbuffered. A failure is
// ignored: there is nowhere left to report it.
void write_standard_error(std::string_view bytes);

// The system's own message text for an error code, as one line without a line
// ending. The text stays valid until the next call.
std::string_view system_error_text(std::int32_t code);

// Ends the process at once with `status`; nothing is flushed, nothing returns.
[[noreturn]] void exit_process(std::int32_t status);

}  // namespace console_io::os
