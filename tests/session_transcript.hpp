// Helpers for the end-to-end tests: run a program on typed lines and build the
// bytes it is expected to write.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.hpp"

namespace testing_support {

// Each line followed by `line_end`.
inline std::string lines_ended_by(std::initializer_list<std::string_view> lines,
                                  std::string_view line_end) {
    std::string bytes;
    for (std::string_view line : lines) {
        bytes.append(line);
        bytes.append(line_end);
    }
    return bytes;
}

// Each line followed by carriage return and line feed, as the programs write them.
inline std::string records(std::initializer_list<std::string_view> lines) {
    return lines_ended_by(lines, "\r\n");
}

// The last `length` bytes of `bytes`, or all of them when there are fewer, so
// that a comparison with an expected ending shows what was written instead.
inline std::string last_bytes(const std::string& bytes, std::size_t length) {
    return bytes.substr(bytes.size() - std::min(length, bytes.size()));
}

// `count` empty records.
inline std::string empty_records(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        bytes.append(" \r\n");
    }
    return bytes;
}

// The prompts of points 1 to `count` one after the other, each made by
// `prompts_of_point` from the number as the programs write it (" 1", " 100").
inline std::string prompts_of_points(int count,
                                     std::string (*prompts_of_point)(const std::string& number)) {
    std::string bytes;
    for (int number = 1; number <= count; ++number) {
        bytes += prompts_of_point(" " + std::to_string(number));
    }
    return bytes;
}

// Each line followed by a line feed, as typed.
inline std::string typed(std::initializer_list<std::string_view> lines) {
    return lines_ended_by(lines, "\n");
}

// What both programs write up to their first input: three empty records, the
// welcome line, the limit, an empty record and the prompt for the count.
inline std::string greeting(std::string_view welcome_line) {
    return records({" ", " ", " ", welcome_line,
                    " You may use up to 100 demand points with non-negative weights.", " ",
                    " Enter the number of demand points to be analyzed."});
}
inline const std::string planar_greeting =
    greeting(" WELCOME TO THE 2D PLANAR L2 WEISZFELD SOLVER.");
inline const std::string spatial_greeting =
    greeting(" WELCOME TO THE 3D SPATIAL L2 WEISZFELD SOLVER");

inline ChildResult run_program(const std::string& name, const std::string& standard_input) {
    ChildOptions options;
    options.standard_input = standard_input;
    return run_child(program_command(name), options);
}

// The run wrote `expected_output`, nothing on standard error, and ended with
// status 0.
inline void expect_clean_run(const ChildResult& result, const std::string& expected_output) {
    EXPECT_EQ(result.standard_output, expected_output);
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(result.exit_status, 0);
}

// A run that converges: the lines typed (the final Enter included), the
// points read, the iterations and the solution line printed.
struct ConvergedRun {
    const char* name;
    std::string input;
    int point_count;
    int iterations;
    std::string solution_line;
};

// Each run through `program` writes `output_of(run)`, nothing on standard
// error, and ends with status 0.
inline void expect_converged_runs(const std::string& program, std::span<const ConvergedRun> runs,
                                  std::string (*output_of)(const ConvergedRun& run)) {
    for (const ConvergedRun& run : runs) {
        SCOPED_TRACE(run.name);
        expect_clean_run(run_program(program, run.input), output_of(run));
    }
}

inline const std::string end_of_input_report =
    "? FORTRAN Runtime Error:\n? Attempt to read past end of file\n? READ(UNIT=*,...\n";
inline const std::string illegal_character_report =
    "? FORTRAN Runtime Error:\n? Illegal character in numeric input\n? READ(UNIT=*,...\n";

}  // namespace testing_support
