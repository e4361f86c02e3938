// The reports of solver/problem_observation.hpp as the dialogue makes them: an
// observer of this test writes each report to standard error as one line, and
// the console writer's sink one "|" line per record, so that standard error
// shows every report in order and where it falls among the records. The
// dialogue ends the process, so each session runs as a death test, whose
// standard error is compared whole.
#include "solver/problem_observation.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console_io/console_reader.hpp"
#include "console_io/console_writer.hpp"
#include "solver/iterate_history_storage.hpp"
#include "solver/solver_dialogue.hpp"
#include "solver/weiszfeld_solver.hpp"

namespace {

std::string bits(float value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", std::bit_cast<std::uint32_t>(value));
    return text;
}

// The coordinates of `dimension`, as bits.
std::string point_line(const solver::Point& point, solver::Dimension dimension) {
    std::string line;
    for (std::size_t k = 0; k < solver::coordinate_count(dimension); ++k) {
        line += (k == 0 ? "" : " ") + bits(point[k]);
    }
    return line;
}

void report(const std::string& line) {
    const std::string text = line + "\n";
    (void)!::write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace

namespace solver::observation {

void demand_point_stored(std::int32_t number, const DemandPoint& point, Dimension dimension) {
    report("@demand " + std::to_string(number) + " " + point_line(point.coordinates, dimension) +
           " " + bits(point.weight));
}

void start_point_stored(const Point& start, Dimension dimension) {
    report("@start " + point_line(start, dimension));
}

void iteration_started(std::int32_t iteration, const Point& from, Dimension dimension) {
    report("@iteration " + std::to_string(iteration) + " " + point_line(from, dimension));
}

void solve_ended(const SolveResult& result, Dimension dimension) {
    report("@end " + std::to_string(result.iteration_count) + " " +
           std::to_string(static_cast<int>(result.ending)) + " " +
           std::to_string(result.cycle_length) + " " + point_line(result.point, dimension));
}

}  // namespace solver::observation

namespace solver {
namespace {

std::string_view session_input;
std::size_t session_delivered = 0;

std::size_t scripted_input(char* buffer, std::size_t capacity) {
    const std::string_view rest = session_input.substr(session_delivered);
    const std::size_t count = std::min(capacity, rest.size());
    rest.copy(buffer, count);
    session_delivered += count;
    return count;
}

std::int32_t record_marker(std::string_view) {
    report("|");
    return 0;
}

std::string records(int count) {
    std::string lines;
    for (int n = 0; n < count; ++n) {
        lines += "|\n";
    }
    return lines;
}

// The iterations' reports and the ending's, from the solver itself, with
// `records_per_iteration` records after each iteration's report.
std::string solve_reports(Dimension dimension, const DemandTable& table, const Point& start,
                          int records_per_iteration) {
    std::string lines;
    const auto record_start = [&](std::int32_t iteration, const Point& from) {
        lines += "@iteration " + std::to_string(iteration) + " " + point_line(from, dimension) +
                 "\n" + records(records_per_iteration);
    };
    const auto history = std::make_unique_for_overwrite<IterateHistoryStorage>();
    const SolveResult result = WeiszfeldSolver(dimension).solve(
        table, start, *history, IterationNotification(record_start));
    lines += "@end " + std::to_string(result.iteration_count) + " " +
             std::to_string(static_cast<int>(result.ending)) + " " +
             std::to_string(result.cycle_length) + " " + point_line(result.point, dimension) + "\n";
    return lines;
}

void run_session(const DialogueScript& script, std::string_view input) {
    session_input = input;
    session_delivered = 0;
    console_io::ConsoleWriter writer(record_marker);
    console_io::ConsoleReader reader(scripted_input);
    run_dialogue(script, writer, reader);
}

TEST(ProblemObservationDeathTest, ThePlanarDialogueReportsEachPointTheStartEachIterationAndTheEnd) {
    // Two points, the second with a weight of 3 that draws the iterate to it.
    DemandTable table;
    table.count = 2;
    table.points[0] = {{0.0f, 0.0f, 0.0f}, 1.0f};
    table.points[1] = {{4.0f, 0.5f, 0.0f}, 3.0f};
    const Point start = {1.0f, 1.0f, 0.0f};
    const std::string expected =
        records(7) +  // the greeting, the count's prompt
        records(3) +  // an empty record, the data heading, an empty record
        records(4) + "@demand 1 " + bits(0) + " " + bits(0) + " " + bits(1) + "\n" + records(1) +
        records(4) + "@demand 2 " + bits(4) + " " + bits(0.5f) + " " + bits(3) + "\n" + records(1) +
        records(2) +  // an empty record, the start's prompt
        "@start " + bits(1) + " " + bits(1) + "\n" +
        solve_reports(Dimension::planar, table, start, 1) +  // an empty record each
        records(5);                                          // the report and the closing prompt
    EXPECT_EXIT(run_session(planar_dialogue, "2\n0\n0\n1\n4\n0.5\n3\n1\n1\n\n"),
                ::testing::ExitedWithCode(0), ::testing::Eq(expected));
}

TEST(ProblemObservationDeathTest, TheSpatialDialogueReportsTheSameWithoutRecordsPerIteration) {
    DemandTable table;
    table.count = 1;
    table.points[0] = {{1.0f, 2.0f, -3.0f}, 0.5f};
    const Point start = {0.0f, 0.25f, 0.0f};
    const std::string expected = records(7) +  // the greeting, the count's prompt
                                 records(2) +  // an empty record, the data heading
                                 records(5) + "@demand 1 " + bits(1) + " " + bits(2) + " " +
                                 bits(-3) + " " + bits(0.5f) + "\n" +
                                 records(2) +  // an empty record, the start's prompt
                                 "@start " + bits(0) + " " + bits(0.25f) + " " + bits(0) + "\n" +
                                 solve_reports(Dimension::spatial, table, start, 0) +
                                 records(5);  // the report and the closing prompt
    EXPECT_EXIT(run_session(spatial_dialogue, "1\n1\n2\n-3\n0.5\n0 0.25 0\n\n"),
                ::testing::ExitedWithCode(0), ::testing::Eq(expected));
}

}  // namespace
}  // namespace solver
