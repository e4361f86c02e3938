// Runs that end in a run-time error report: the end of input at every kind of
// prompt, an illegal character, standard output that cannot be written, and
// memory that runs out.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "session_transcript.hpp"

namespace {

using namespace testing_support;

std::string system_error_report(int code) {
    return std::string("? System Error:\n? ") + std::strerror(code) + "\n? WRITE(UNIT=*,...\n";
}

// Whatever the program wrote before the input ended stays on standard output;
// the report follows on standard error. A read that fails, as from a standard
// input that is not there at all, ends the input too.
TEST(SessionFailure, EndOfInputAtEachKindOfPrompt) {
    struct Case {
        const char* program;
        std::string input;
        std::string output_ends_with;
        ChildOptions::Input input_kind = ChildOptions::Input::piped;
    };
    const Case cases[] = {
        {"planar_solver", "", planar_greeting},
        {"planar_solver", typed({"1", "1"}),
         records({" Enter Y value for number  1 demand point"})},
        {"planar_solver", typed({"0", "0"}), records({" Enter an initial starting point x,y"})},
        {"planar_solver", typed({"0", "0", "0"}), records({" Press enter to exit the program."})},
        // A last line without its line feed is never used.
        {"planar_solver", typed({"0", "0", "0"}) + "x",
         records({" Press enter to exit the program."})},
        {"planar_solver", typed({"2"}) + "5",
         records({" Enter X value for number  1 demand point"})},
        {"spatial_solver", "", records({" Enter the number of demand points to be analyzed."})},
        {"spatial_solver", typed({"0", "1 2"}),
         records({" Enter an initial starting point x,y,z."})},
        {"spatial_solver", typed({"0", "1 2 3"}), records({" Press enter to exit the program."})},
        {"planar_solver", "", planar_greeting, ChildOptions::Input::closed},
    };
    for (const Case& c : cases) {
        ChildOptions options;
        options.standard_input = c.input;
        options.input = c.input_kind;
        const auto result = run_child(program_command(c.program), options);
        EXPECT_EQ(last_bytes(result.standard_output, c.output_ends_with.size()), c.output_ends_with)
            << c.program << " [" << c.input << "]";
        EXPECT_EQ(result.standard_error, end_of_input_report)
            << c.program << " [" << c.input << "]";
        EXPECT_EQ(result.exit_status, 255) << c.program << " [" << c.input << "]";
    }
}

TEST(SessionFailure, AnIllegalCharacterEndsTheRun) {
    struct Case {
        const char* program;
        std::string input;
        std::string output_ends_with;
    };
    const Case cases[] = {
        {"planar_solver", typed({"1O"}), planar_greeting},
        {"planar_solver", typed({"1", "1", "2", "1;5"}),
         records({" Enter Weight value for #  1 demand point"})},
        {"spatial_solver", typed({"0", "1 2 x"}),
         records({" Enter an initial starting point x,y,z."})},
    };
    for (const Case& c : cases) {
        const auto result = run_program(c.program, c.input);
        EXPECT_EQ(last_bytes(result.standard_output, c.output_ends_with.size()), c.output_ends_with)
            << c.input;
        EXPECT_EQ(result.standard_error, illegal_character_report) << c.input;
        EXPECT_EQ(result.exit_status, 255) << c.input;
    }
}

// The first output statement fails; the process reports the system's error
// instead of dying of the signal a broken pipe raises.
TEST(SessionFailure, StandardOutputThatCannotBeWritten) {
    struct Case {
        ChildOptions::Output output;
        int code;
    };
    const Case cases[] = {{ChildOptions::Output::closed, EBADF},
                          {ChildOptions::Output::reader_gone, EPIPE}};
    for (const char* program : {PROGRAM_NAMES}) {
        for (const Case& c : cases) {
            ChildOptions options;
            options.standard_input = typed({"0", "0", "0", ""});
            options.output = c.output;
            const auto result = run_child(program_command(program), options);
            EXPECT_EQ(result.signal, 0) << program;
            EXPECT_EQ(result.standard_error, system_error_report(c.code)) << program;
            EXPECT_EQ(result.exit_status, 255) << program;
        }
    }
}

// Standard output a file under a file-size limit: the write that passes the
// limit fails and is reported, instead of SIGXFSZ ending the process without a
// word. The file keeps every byte up to the limit, its last line cut short.
TEST(SessionFailure, StandardOutputPastTheFileSizeLimit) {
    // The signal's default action ends the process; the child starts with it
    // whatever the test itself was started with.
    std::signal(SIGXFSZ, SIG_DFL);
    // POSIX counts the shell's `ulimit -f` in blocks of 512 bytes.
    constexpr std::size_t limit = 512;
    char directory[] = "/tmp/file_size_limit_test_XXXXXX";
    ASSERT_NE(::mkdtemp(directory), nullptr);
    const std::string output_path = std::string(directory) + "/output";
    struct Case {
        const char* program;
        std::string input;
    };
    const Case cases[] = {
        {"planar_solver", typed({"3", "0", "0", "1", "4", "0", "1", "2", "3", "1", "2", "1", ""})},
        {"spatial_solver",
         typed({"3", "0", "0", "0", "1", "4", "0", "0", "1", "2", "3", "0", "1", "2 1 0", ""})},
    };
    for (const Case& c : cases) {
        const std::string unlimited_output = run_program(c.program, c.input).standard_output;
        ASSERT_GT(unlimited_output.size(), limit) << c.program;
        // sh -c SCRIPT FILE COMMAND...: the script's $0 is the file, and $@
        // the program's command.
        std::vector<std::string> command = {"/bin/sh", "-c", "ulimit -f 1 && exec \"$@\" > \"$0\"",
                                            output_path};
        for (const std::string& word : program_command(c.program)) {
            command.push_back(word);
        }
        ChildOptions options;
        options.standard_input = c.input;
        const auto result = run_child(command, options);
        std::ifstream output_file(output_path, std::ios::binary);
        const std::string written{std::istreambuf_iterator<char>(output_file), {}};
        EXPECT_EQ(result.signal, 0) << c.program;
        EXPECT_EQ(result.standard_output, "") << c.program;
        EXPECT_EQ(result.standard_error, system_error_report(EFBIG)) << c.program;
        EXPECT_EQ(result.exit_status, 255) << c.program;
        EXPECT_EQ(written, unlimited_output.substr(0, limit)) << c.program;
    }
    std::filesystem::remove_all(directory);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool under_address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool under_address_sanitizer = true;
#else
constexpr bool under_address_sanitizer = false;
#endif
#else
constexpr bool under_address_sanitizer = false;
#endif

// A line larger than the memory the process may have: the line buffer cannot
// grow, and the input statement fails with the allocation report.
TEST(SessionFailure, ALineLargerThanMemoryGivesTheAllocationReport) {
    constexpr std::size_t limit = std::size_t{256} << 20;
    char log_directory[] = "/tmp/allocation_test_XXXXXX";
    ChildOptions options;
    options.standard_input = std::string(limit + (std::size_t{16} << 20), '7') + "\n";
    if (under_address_sanitizer) {
        // The sanitizer reserves far more address space than any limit would
        // leave; its allocator is told to fail large requests instead. Its
        // warning about the failed request goes to a log file of its own, so
        // that standard error holds only the program's report; a real
        // sanitizer error would still change the exit status.
        ASSERT_NE(::mkdtemp(log_directory), nullptr);
        options.environment.push_back(
            "ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=256:log_path=" +
            std::string(log_directory) + "/sanitizer");
    } else {
        options.address_space_limit = limit;
    }
    const auto result = run_child(program_command("planar_solver"), options);
    if (under_address_sanitizer) {
        std::filesystem::remove_all(log_directory);
    }
    EXPECT_EQ(result.standard_output, planar_greeting);
    EXPECT_EQ(result.standard_error,
              "? FORTRAN Runtime Error:\n? Buffer allocation failed\n? READ(UNIT=*,...\n");
    EXPECT_EQ(result.exit_status, 255);
}

}  // namespace
