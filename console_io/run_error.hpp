// How a program of the console layer ends: normally, or with a three-line
// report of the console statement that failed.
#pragma once

#include <cstdint>
#include <string_view>

namespace console_io {

// The layer's own error numbers; every other number is an operating-system
// error code. They are the fixed numbers of the layer's conditions, never
// printed: the report shows the message of each. The report tells them from
// an operating-system code by its table of messages, so they lie at 10000 and
// above, beyond the codes that a failed write of standard output reports:
// errno values (at most 133 on Linux) and the Windows codes for files, pipes
// and consoles (ERROR_BROKEN_PIPE is 109, ERROR_NO_DATA 232); Windows gives
// the codes from 10000 to 11999 to its sockets.
inline constexpr std::int32_t buffer_allocation_failed = 10004;
inline constexpr std::int32_t read_past_end_of_file = 10013;
inline constexpr std::int32_t illegal_numeric_character = 10016;

enum class StatementKind { input, output };

// The failure of the console statement in progress.
struct RunError {
    std::int32_t number;
    StatementKind statement;
};

// Writes the report of `error` to standard error and ends the process with
// exit status -1. Nothing is written to standard output.
[[noreturn]] void raise_run_error(RunError error);

// The normal end: exit status 0, nothing written anywhere.
[[noreturn]] void end_program();

}  // namespace console_io
