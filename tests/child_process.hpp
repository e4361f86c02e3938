// Runs a program as a child process on given standard-input bytes and
// collects every byte it writes and how it ended.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct ChildOptions {
    std::string standard_input;
    // How standard input reaches the child: a pipe that carries
    // `standard_input`, or no descriptor 0 at all, so that every read fails.
    enum class Input { piped, closed } input = Input::piped;
    // How standard output reaches the child: a pipe that is read to the end,
    // no descriptor 1 at all, or a pipe whose reading end is already closed.
    enum class Output { captured, closed, reader_gone } output = Output::captured;
    // A limit on the child's address space, in bytes.
    std::optional<std::size_t> address_space_limit;
    // Extra "NAME=value" entries for the child's environment.
    std::vector<std::string> environment;
};

struct ChildResult {
    std::string standard_output;
    std::string standard_error;
    int exit_status = -1;  // the 8-bit exit status, or -1 when a signal ended it
    int signal = 0;        // the signal that ended it, or 0
};

// The pointers to each word's characters, ended by a null pointer, as exec
// takes its arguments and environment. The words must outlive the result, and
// it is made before a fork: the child may only make async-signal-safe calls.
std::vector<char*> null_terminated(std::vector<std::string>& words);

ChildResult run_child(const std::vector<std::string>& command, const ChildOptions& options);

// The command that runs one of the built programs. The environment may put the
// programs elsewhere (SOLVER_TEST_PROGRAM_DIRECTORY, with an optional
// SOLVER_TEST_PROGRAM_SUFFIX such as ".exe") and start them through a launcher
// (SOLVER_TEST_LAUNCHER, words separated by blanks, such as an emulator).
std::vector<std::string> program_command(const std::string& name);

}  // namespace testing_support
