/*
 * Each test runs the probe as a child process, because raising a run-time error ends the process
 * that does it, and then compares both output streams and the exit status whole. The probe's
 * arguments choose the kind of statement, the error number and, if given, the length of a
 * substitute system text.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "child_process.hpp"

namespace {

using testing_support::ChildOptions;
using testing_support::run_child;

TEST(RunErrorReport, LayerErrorsGiveTheirMessageAndStatus255) {
    struct Case {
        const char* statement;
        const char* number;
        const char* report;
    };
    // The statement word decides the last line of the report: "input" gives READ, "output" gives
    // WRITE.
    const Case cases[] = {
        {"input", "10016",
         "? FORTRAN Runtime Error:\n? Illegal character in numeric input\n? READ(UNIT=*,...\n"},
        {"input", "10013",
         "? FORTRAN Runtime Error:\n? Attempt to read past end of file\n? READ(UNIT=*,...\n"},
        {"output", "10004",
         "? FORTRAN Runtime Error:\n? Buffer allocation failed\n? WRITE(UNIT=*,...\n"},
    };
    for (const Case& c : cases) {
        const auto result = run_child({RUN_ERROR_PROBE, c.statement, c.number}, ChildOptions{});
        EXPECT_EQ(result.standard_error, c.report);
        EXPECT_EQ(result.standard_output, "");
        EXPECT_EQ(result.exit_status, 255);
    }
}

// The expected text comes from strerror in this process, so the test does not depend on the C
// library's wording for EPIPE.
TEST(RunErrorReport, OperatingSystemCodesGiveTheSystemText) {
    const auto result =
        run_child({RUN_ERROR_PROBE, "output", std::to_string(EPIPE)}, ChildOptions{});
    EXPECT_EQ(result.standard_error,
              std::string("? System Error:\n? ") + std::strerror(EPIPE) + "\n? WRITE(UNIT=*,...\n");
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(result.exit_status, 255);
}

// A report line is written in one piece from a buffer of 512 bytes, which
// holds a text of 509 with its "? " and line feed; a longer text goes out in
// pieces. The bytes are the same at every length.
TEST(RunErrorReport, ASystemTextOfAnyLengthGivesTheSameReport) {
    // 509 + 3 fills the 512 bytes exactly, 510 is one byte too many, 513 exceeds the buffer even
    // without its "? " and line feed, and 4096 is eight buffers long.
    constexpr std::size_t lengths[] = {509, 510, 513, 4096};
    for (const std::size_t length : lengths) {
        const auto result =
            run_child({RUN_ERROR_PROBE, "output", std::to_string(EPIPE), std::to_string(length)},
                      ChildOptions{});
        EXPECT_EQ(result.standard_error,
                  "? System Error:\n? " + std::string(length, 'x') + "\n? WRITE(UNIT=*,...\n")
            << length;
        EXPECT_EQ(result.standard_output, "") << length;
        EXPECT_EQ(result.exit_status, 255) << length;
    }
}

TEST(RunErrorReport, TheNormalEndWritesNothingAndExitsWith0) {
    // With no arguments argc is 1, below the probe's minimum of 3, so it calls end_program before
    // it reads any argument.
    const auto result = run_child({RUN_ERROR_PROBE}, ChildOptions{});
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(result.exit_status, 0);
}

}  // namespace
