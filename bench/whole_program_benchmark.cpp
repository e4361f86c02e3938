// Whole runs of the programs: a scripted session with 1 or 100 demand points
// piped into a fresh process, wall time per run. In one benchmark per program
// and session size, every contestant runs once per iteration, in turn:
//
//   build         the build tree's program, linked as the build links it
//   build_static  the same sources linked statically
//   deb           the Debian package's program, unpacked (hardened, full RELRO)
//   tarball       the tarball's statically linked program, unpacked
//   dynamic_c     a C program that makes the same reads and writes and nothing
//                 else, linked dynamically against the C library alone, with the
//                 Debian package's hardening: the floor of a dynamic program
//   static_floor  the same C program linked statically: the floor of any run
//
// The packages' programs take part when their folders are given:
//
//   SOLVER_BENCH_DEB_PROGRAMS=DIR      DIR holds the programs of the .deb
//                                      (dpkg-deb -x, then usr/bin)
//   SOLVER_BENCH_TARBALL_PROGRAMS=DIR  the same from the unpacked tarball (bin)
//
// The programs are those of solver/programs.txt. A busy spell of the machine
// falls on every contestant of an iteration alike, so the medians of the
// iterations' ratios hold where the times do not. After the table, the ratios
// that have goals are printed next to their goals, which have their one home
// here, in `goals`.
//
//   whole_program_benchmark --session=DIMENSION,POINTS
//
// writes the session of that size to standard output instead, so that other
// tools (GNU time for the peak memory) can run the programs on the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/paired_timing.hpp"
#include "console_io/transfer_capacity.hpp"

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

// What one run of a child process gave.
struct RunResult {
    std::string output;    // its standard output, when kept
    double seconds = 0.0;  // from before the spawn to after the wait
};

// Runs `arguments` as a child process with `input` on a pipe as its standard
// input and its standard output into a pipe (whose bytes are returned) or to
// /dev/null, and returns once it has ended with exit status 0.
RunResult run(const std::vector<std::string>& arguments, std::string_view input, bool keep_output) {
    const auto start = std::chrono::steady_clock::now();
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
    RunResult result;
    char chunk[4096];
    while (const ssize_t count = ::read(output_pipe[0], chunk, sizeof chunk)) {
        check(count > 0, "read from the child");
        result.output.append(chunk, static_cast<std::size_t>(count));
    }
    ::close(output_pipe[0]);
    int status = 0;
    check(::waitpid(child, &status, 0) == child, "waitpid");
    const auto stop = std::chrono::steady_clock::now();
    check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the child did not end with status 0");
    result.seconds = std::chrono::duration<double>(stop - start).count();
    return result;
}

// What a run writes: its bytes, and the writes they take. The writer delivers
// each record in one write per `transfer_capacity` bytes or part of them, so
// every record of up to that size is one write.
struct OutputShape {
    std::size_t bytes = 0;
    std::size_t writes = 0;
};

OutputShape shape_of(std::string_view output) {
    constexpr std::string_view record_end = "\r\n";
    OutputShape shape{output.size(), 0};
    while (!output.empty()) {
        const std::size_t end = output.find(record_end);
        const std::size_t length =
            end == std::string_view::npos ? output.size() : end + record_end.size();
        shape.writes +=
            (length + console_io::transfer_capacity - 1) / console_io::transfer_capacity;
        output.remove_prefix(length);
    }
    return shape;
}

// One program that takes part, the command that runs it, and whether it is one
// of the floors, which write blanks instead of the session's output.
struct Contestant {
    std::string name;
    std::vector<std::string> command;
    bool is_floor = false;
};

// A ratio of two contestants' times that the benchmark reports.
struct Comparison {
    std::string subject;
    std::string baseline;
};

std::string ratio_name(const Comparison& comparison) {
    return comparison.subject + "/" + comparison.baseline;
}

const std::vector<Comparison> comparisons = {
    {"build", "dynamic_c"},      {"deb", "dynamic_c"},          {"build_static", "static_floor"},
    {"tarball", "static_floor"}, {"dynamic_c", "static_floor"},
};

// The goals set for the packages' programs: within these ratios of the floor
// of their kind of linking, for sessions of so many points. The figures and
// docs/performance.md take them from here.
struct Goal {
    std::string ratio;  // as ratio_name gives it
    int points;
    double most;
};

const std::vector<Goal> goals = {
    {"deb/dynamic_c", 100, 1.1},
    {"deb/dynamic_c", 1, 1.05},
    {"tarball/static_floor", 100, 1.05},
};

// The folder named by the environment variable, or "" when it is not set.
std::string folder_from_environment(const char* variable) {
    const char* value = std::getenv(variable);
    return value == nullptr ? std::string() : std::string(value);
}

// A program of solver/programs.txt: its name and the coordinates of a point
// in its problem.
struct Program {
    std::string name;
    int dimension = 0;
};

std::vector<Program> programs_in_list() {
    std::ifstream list(PROGRAM_LIST);
    check(list.is_open(), "cannot read " PROGRAM_LIST);
    std::vector<Program> programs;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line.starts_with('#')) {
            continue;
        }
        const std::size_t blank = line.find(' ');
        programs.push_back({line.substr(0, blank), std::stoi(line.substr(blank + 1))});
    }
    return programs;
}

std::vector<Contestant> contestants_for(const Program& program, const OutputShape& shape) {
    std::vector<Contestant> contestants = {
        {"build", {PROGRAM_DIRECTORY "/" + program.name}},
        {"build_static", {STATIC_PROGRAM_DIRECTORY "/" + program.name + "_static"}}};
    const std::string deb = folder_from_environment("SOLVER_BENCH_DEB_PROGRAMS");
    if (!deb.empty()) {
        contestants.push_back({"deb", {deb + "/" + program.name}});
    }
    const std::string tarball = folder_from_environment("SOLVER_BENCH_TARBALL_PROGRAMS");
    if (!tarball.empty()) {
        contestants.push_back({"tarball", {tarball + "/" + program.name}});
    }
    const std::string bytes = std::to_string(shape.bytes);
    const std::string writes = std::to_string(shape.writes);
    contestants.push_back({"dynamic_c", {MINIMAL_PROGRAM_DYNAMIC, bytes, writes}, true});
    contestants.push_back({"static_floor", {MINIMAL_PROGRAM, bytes, writes}, true});
    return contestants;
}

// The session sizes measured: one point, where the start-up is nearly all of
// a run, and the table's capacity of 100.
constexpr int session_point_counts[] = {1, 100};

// Each iteration runs every contestant once, starting one further along the
// list each time, so that none always follows the same one. The counters are
// each contestant's median time and the median over the iterations of each
// comparison's ratio. (Peak memory is left to GNU time, whose small process
// forks the child: a child spawned from this process would count the
// benchmark's own resident pages in its peak.)
void whole_session(benchmark::State& state, const Program& program) {
    try {
        const auto point_count = static_cast<int>(state.range(0));
        const std::string input = session_input(program.dimension, point_count);
        const std::string output = run({PROGRAM_DIRECTORY "/" + program.name}, input, true).output;
        const OutputShape shape = shape_of(output);
        const std::vector<Contestant> contestants = contestants_for(program, shape);
        std::set<std::string> names;
        for (const Contestant& contestant : contestants) {
            // Every program measured does the same work: it writes the same bytes.
            check(contestant.is_floor || run(contestant.command, input, true).output == output,
                  "a program's output differs from the build's");
            names.insert(contestant.name);
        }
        std::map<std::string, std::vector<double>> seconds;
        std::map<std::string, std::vector<double>> ratios;
        std::size_t first = 0;
        for (auto _ : state) {
            std::map<std::string, double> sample;
            for (std::size_t k = 0; k < contestants.size(); ++k) {
                const Contestant& contestant = contestants[(first + k) % contestants.size()];
                const RunResult result = run(contestant.command, input, false);
                sample[contestant.name] = result.seconds;
                seconds[contestant.name].push_back(result.seconds);
            }
            first = (first + 1) % contestants.size();
            state.SetIterationTime(sample["build"]);
            for (const Comparison& comparison : comparisons) {
                if (names.contains(comparison.subject) && names.contains(comparison.baseline)) {
                    ratios[ratio_name(comparison)].push_back(sample[comparison.subject] /
                                                             sample[comparison.baseline]);
                }
            }
        }
        for (const auto& [name, values] : seconds) {
            state.counters[name] = bench::median(values);
        }
        for (const auto& [name, values] : ratios) {
            state.counters[name] = bench::median(values);
        }
        // The goals of this session's size beside the ratios, for the figures.
        for (const Goal& goal : goals) {
            if (goal.points == point_count) {
                state.counters["goal " + goal.ratio] = goal.most;
            }
        }
        state.counters["bytes_written"] = static_cast<double>(shape.bytes);
        state.counters["writes"] = static_cast<double>(shape.writes);
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
    }
}

// The console's table, then, for each program, the ratios that have a goal
// next to the goal, from the median of the repetitions where there are
// several. A benchmark that failed makes the program's exit status 1.
class ReporterWithGoals : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            failed_ = failed_ || run.error_occurred;
            const bool is_median =
                run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || is_median)) {
                // The arguments read "points:100".
                const std::string& arguments = run.run_name.args;
                const int points = std::stoi(arguments.substr(arguments.find(':') + 1));
                counters_by_session_[{run.run_name.function_name, points}] = run.counters;
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nRatios of the median times with a goal:\n");
        for (const auto& [session, counters] : counters_by_session_) {
            const auto& [benchmark_name, points] = session;
            for (const Goal& goal : goals) {
                if (goal.points != points) {
                    continue;
                }
                const std::string name = benchmark_name + "/" + std::to_string(points);
                const auto ratio = counters.find(goal.ratio);
                if (ratio == counters.end()) {
                    std::printf("  %-40s %-22s not measured: its programs were not given\n",
                                name.c_str(), goal.ratio.c_str());
                } else {
                    std::printf("  %-40s %-22s %6.3f (goal %.2f or less)\n", name.c_str(),
                                goal.ratio.c_str(), ratio->second.value, goal.most);
                }
            }
        }
        std::fflush(stdout);
    }

    // Whether a benchmark could not run a contestant, or found its output wrong.
    bool failed() const { return failed_; }

  private:
    std::map<std::pair<std::string, int>, benchmark::UserCounters> counters_by_session_;
    bool failed_ = false;
};

// The value of `--session=DIMENSION,POINTS` as its two numbers, or nothing
// when `argument` is not that option.
std::optional<std::pair<int, int>> session_option(std::string_view argument) {
    constexpr std::string_view option = "--session=";
    if (!argument.starts_with(option)) {
        return std::nullopt;
    }
    const std::string value(argument.substr(option.size()));
    const std::size_t comma = value.find(',');
    if (comma == std::string::npos) {
        throw std::invalid_argument("--session takes DIMENSION,POINTS");
    }
    return std::pair{std::stoi(value.substr(0, comma)), std::stoi(value.substr(comma + 1))};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2) {
        if (const auto session = session_option(argv[1])) {
            std::fputs(session_input(session->first, session->second).c_str(), stdout);
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const std::vector<Program> programs = programs_in_list();
    for (const int points : session_point_counts) {
        for (const Program& program : programs) {
            benchmark::RegisterBenchmark(("whole_session/" + program.name).c_str(), whole_session,
                                         program)
                ->ArgName("points")
                ->Arg(points)
                ->UseManualTime();
        }
    }
    ReporterWithGoals reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
