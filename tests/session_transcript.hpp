// Helpers for the end-to-end tests: run a program on typed lines and build the
// bytes it is expected to write.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.hpp"

namespace testing_support {

// Each line followed by carriage return and line feed, as the programs write them.
inline std::string records(std::initializer_list<std::string_view> lines) {
    std::string bytes;
    for (std::string_view line : lines) {
        bytes.append(line);
        bytes.append("\r\n");
    }
    return bytes;
}

// `count` empty records.
inline std::string empty_records(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        bytes.append(" \r\n");
    }
    return bytes;
}

// Each line followed by a line feed, as typed.
inline std::string typed(std::initializer_list<std::string_view> lines) {
    std::string bytes;
    for (std::string_view line : lines) {
        bytes.append(line);
        bytes.append("\n");
    }
    return bytes;
}

inline ChildResult run_program(const std::string& name, const std::string& standard_input) {
    ChildOptions options;
    options.standard_input = standard_input;
    return run_child(program_command(name), options);
}

inline const std::string end_of_input_report =
    "? FORTRAN Runtime Error:\n? Attempt to read past end of file\n? READ(UNIT=*,...\n";
inline const std::string illegal_character_report =
    "? FORTRAN Runtime Error:\n? Illegal character in numeric input\n? READ(UNIT=*,...\n";

}  // namespace testing_support
