// Whole runs of planar_solver through pipes, compared byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "session_transcript.hpp"

namespace {

using namespace testing_support;

const std::string& greeting = planar_greeting;
const std::string data_heading = records({" ", " Now enter x,y,weight data for each point:", " "});
const std::string start_prompt = records({" ", " Enter an initial starting point x,y"});

std::string point_prompts(const std::string& number) {
    return records({" DEMAND POINT " + number,
                    " Enter X value for number " + number + " demand point",
                    " Enter Y value for number " + number + " demand point",
                    " Enter Weight value for # " + number + " demand point", " "});
}

std::string converged_report(const std::string& count, const std::string& solution_line) {
    return records({" Problem converged in " + count + " iterations.",
                    " Solution x,y coordinates are:", solution_line,
                    " This solution is accurate to  1.000000E-07 in each direction.",
                    " Press enter to exit the program."});
}

// Runs that converge: every iteration writes one empty record, and the report
// gives the count and the solution line. Each input statement takes one value
// from a fresh line and drops the rest of it; a null value leaves a value as
// it was, zero for a point's coordinates and weight.
TEST(PlanarSession, ConvergedRunsShowTheirIterationsAndSolution) {
    const std::string triangle = typed({"3", "0", "0", "1", "1", "0", "1", "0", "1", "1"});
    const ConvergedRun runs[] = {
        {"one point from the origin", typed({"1", "1", "2", "1", "0", "0", ""}), 1, 2,
         "  1.00000000,  2.00000000"},
        // The worked examples.
        {"triangle from its centre", triangle + typed({"0.5", "0.5", ""}), 3, 41,
         "  0.21132490,  0.21132490"},
        {"triangle from a corner", triangle + typed({"0", "0", ""}), 3, 64,
         "  0.21132484,  0.21132484"},
        {"four weighted points",
         typed({"4", "10", "20", "3", "30", "5", "1", "15", "40", "2", "50", "50", "1", "0", "0",
                ""}),
         4, 193, " 10.00024100, 20.00023000"},
        // The second value on the start line is not y, and extra values after
        // the count are ignored. No point and a start at the origin: 1 iteration.
        {"one value per statement", typed({"0 5 6", "0 5", "0, 7", ""}), 0, 1,
         "  0.00000000,  0.00000000"},
        {"no point from away from the origin", typed({"0", "3", "-4", "anything at all"}), 0, 2,
         "  0.00000000,  0.00000000"},
        {"all weights zero", typed({"2", "1", "1", "0", "3", "3", "0", "0", "0", ""}), 2, 1,
         "        -NaN,        -NaN"},
        // A single point draws the iterate onto itself, whatever its weight.
        {"negative weight", typed({"1", "-1.5", "2.25", "-2.5", "0", "0", ""}), 1, 2,
         " -1.50000000,  2.25000000"},
        {"null values", typed({"1", ",", "/", "2", "5", "5", ""}), 1, 2,
         "  0.00000000,  0.00000000"},
    };
    expect_converged_runs("planar_solver", runs, [](const ConvergedRun& run) {
        return greeting + data_heading + prompts_of_points(run.point_count, point_prompts) +
               start_prompt + empty_records(run.iterations) +
               converged_report(" " + std::to_string(run.iterations), run.solution_line);
    });
}

// The count is asked for until it is at most 100; 100 itself is taken. A null
// value leaves the count as it was: zero at the first prompt, and a refused
// count after it, which is refused again. Points at the origin keep the
// iterate there, whatever their number: 1 iteration.
TEST(PlanarSession, ACountAbove100IsAskedForAgain) {
    struct Case {
        std::string count_lines;
        int refusals;
        int point_count;
    };
    const Case cases[] = {
        {typed({"101", "2147483647", "0"}), 2, 0},
        {typed({","}), 0, 0},
        {typed({"101", ",", "0"}), 2, 0},
        {typed({"100"}), 0, 100},
    };
    const std::string refusal = records({" At most 100 demand points can be analyzed.",
                                         " Enter the number of demand points to be analyzed."});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count_lines);
        std::string points;
        for (int i = 0; i < c.point_count; ++i) {
            points += typed({"0", "0", "1"});
        }
        const auto result =
            run_program("planar_solver", c.count_lines + points + typed({"0", "0", ""}));
        std::string refusals;
        for (int i = 0; i < c.refusals; ++i) {
            refusals += refusal;
        }
        expect_clean_run(result, greeting + refusals + data_heading +
                                     prompts_of_points(c.point_count, point_prompts) +
                                     start_prompt + empty_records(1) +
                                     converged_report(" 1", "  0.00000000,  0.00000000"));
    }
}

std::string not_converged_report(const std::string& count, const std::string& solution_line) {
    return records({" Problem did not converge in " + count + " iterations.",
                    " Solution x,y coordinates are:", solution_line,
                    " Press enter to exit the program."});
}

// Iterates that never meet the movement test: a cycle between neighbouring
// singles ends as converged; a wide cycle and the iteration cap end without
// claiming an accuracy. Every iteration still writes its empty record.
TEST(PlanarSession, IteratesThatNeverStandStill) {
    struct Case {
        std::string points;
        int iterations;
        std::string report;
    };
    const Case cases[] = {
        {typed({"4", "9", "0", "2", "3", "6", "2", "2", "5", "3", "5", "1", "2"}), 53,
         converged_report(" 53", "  2.83908340,  4.71650310")},
        {typed({"4", "8", "0", "-2", "3", "0", "1", "9", "5", "0", "8", "5", "1"}), 5788,
         not_converged_report(" 5788", "************,************")},
        {typed({"4", "1", "7", "-3", "4", "8", "3", "1", "6", "-3", "7", "8", "3"}), 100000,
         not_converged_report(" 100000", "************,-56.54950000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iterations);
        expect_clean_run(run_program("planar_solver", c.points + typed({"0", "0", ""})),
                         greeting + data_heading + prompts_of_points(4, point_prompts) +
                             start_prompt + empty_records(c.iterations) + c.report);
    }
}

}  // namespace
