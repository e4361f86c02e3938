// How a program of the console layer ends: normally, or with a three-line
// report of the console statement that failed.
#pragma once

#include <cstdint>
#include <string_view>

namespace console_io {

// The layer's own error numbers; every other number is an operating-system
// error code.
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
