// Whole runs of the programs: a scripted session with 100 demand points piped
// into a fresh process, wall time per run, next to a minimal program that reads
// the same input and writes as many bytes in as many writes. The minimal
// program is static and does nothing else, so the difference is what the
// programs add to what the operating system asks of any run: their work, and,
// as the build links them, the dynamic loader with the shared C++ runtime.
// The statically linked copies of the programs show the second part apart.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/paired_timing.hpp"

extern char** environ;

namespace {

// The programs' session: the count, each coordinate and weight of every point
// on a line of its own, the start point (one line per coordinate in the
// plane, one line of three in space), and the Enter that ends the run.
// Coordinates with one decimal from -100.0 to 100.0, whole weights 1 to 9.
std::string session_input(int dimension, int point_count) {
    std::mt19937 random(static_cast<std::mt19937::result_type>(dimension));
    const auto coordinate = [&] {
        const auto tenths = static_cast<int>(random() % 2001) - 1000;
        const int magnitude = tenths < 0 ? -tenths : tenths;
        return (tenths < 0 ? "-" : "") + std::to_string(magnitude / 10) + "." +
               std::to_string(magnitude % 10) + "\n";
    };
    std::string input = std::to_string(point_count) + "\n";
    for (int point = 0; point < point_count; ++point) {
        for (int k = 0; k < dimension; ++k) {
            input += coordinate();
        }
        input += std::to_string(1 + random() % 9) + "\n";
    }
    input += dimension == 2 ? "0\n0\n" : "0 0 0\n";
    input += "\n";
    return input;
}

void check(bool succeeded, const char* what) {
    if (!succeeded) {
        throw std::runtime_error(what);
    }
}

// Runs `arguments` as a child process with `input` on a pipe as its standard
// input and its standard output into a pipe (whose bytes are returned) or to
// /dev/null, and returns once it has ended with exit status 0.
std::string run(const std::vector<std::string>& arguments, std::string_view input,
                bool keep_output) {
    int input_pipe[2];
    int output_pipe[2];
    check(::pipe2(input_pipe, O_CLOEXEC) == 0, "pipe");
    check(::pipe2(output_pipe, O_CLOEXEC) == 0, "pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input_pipe[0], STDIN_FILENO);
    if (keep_output) {
        posix_spawn_file_actions_adddup2(&actions, output_pipe[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input_pipe[0]);
    ::close(output_pipe[1]);
    check(spawned == 0, "posix_spawn");

    // The session is a few kilobytes: the pipe holds it whole.
    for (std::string_view rest = input; !rest.empty();) {
        const ssize_t written = ::write(input_pipe[1], rest.data(), rest.size());
        check(written > 0, "write to the child");
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    ::close(input_pipe[1]);
    std::string output;
    char chunk[4096];
    while (const ssize_t count = ::read(output_pipe[0], chunk, sizeof chunk)) {
        check(count > 0, "read from the child");
        output.append(chunk, static_cast<std::size_t>(count));
    }
    ::close(output_pipe[0]);
    int status = 0;
    check(::waitpid(child, &status, 0) == child, "waitpid");
    check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the child did not end with status 0");
    return output;
}

// What a run writes: its bytes, and the writes they take. The writer delivers
// each record through its channel of 256 bytes, in one write per 256 bytes or
// part of them, so every record of up to 256 bytes is one write.
struct OutputShape {
    std::size_t bytes = 0;
    std::size_t writes = 0;
};

OutputShape shape_of(std::string_view output) {
    constexpr std::size_t channel_capacity = 256;
    constexpr std::string_view record_end = "\r\n";
    OutputShape shape{output.size(), 0};
    while (!output.empty()) {
        const std::size_t end = output.find(record_end);
        const std::size_t length =
            end == std::string_view::npos ? output.size() : end + record_end.size();
        shape.writes += (length + channel_capacity - 1) / channel_capacity;
        output.remove_prefix(length);
    }
    return shape;
}

constexpr int session_points = 100;

void program_against_minimal_program(benchmark::State& state, const char* program, int dimension) {
    try {
        const std::string input = session_input(dimension, session_points);
        const OutputShape shape = shape_of(run({program}, input, true));
        const std::vector<std::string> minimal = {MINIMAL_PROGRAM, std::to_string(shape.bytes),
                                                  std::to_string(shape.writes)};
        bench::measure_against_baseline(
            state, {"run", 1.0}, [&] { run({program}, input, false); },
            [&] { run(minimal, input, false); });
        state.counters["bytes_written"] = static_cast<double>(shape.bytes);
        state.counters["writes"] = static_cast<double>(shape.writes);
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
    }
}

BENCHMARK_CAPTURE(program_against_minimal_program, planar_solver, PLANAR_SOLVER, 2)
    ->UseManualTime();
BENCHMARK_CAPTURE(program_against_minimal_program, planar_solver_static, PLANAR_SOLVER_STATIC, 2)
    ->UseManualTime();
BENCHMARK_CAPTURE(program_against_minimal_program, spatial_solver, SPATIAL_SOLVER, 3)
    ->UseManualTime();
BENCHMARK_CAPTURE(program_against_minimal_program, spatial_solver_static, SPATIAL_SOLVER_STATIC, 3)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
