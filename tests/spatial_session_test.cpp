// Whole runs of spatial_solver through pipes, compared byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "session_transcript.hpp"

namespace {

using namespace testing_support;

const std::string& greeting = spatial_greeting;
const std::string data_heading = records({" ", " Now enter x,y,z,weight data for each point:"});
const std::string start_prompt = records({" ", " Enter an initial starting point x,y,z."});

// The number comes already padded to two columns, as " 1", so one blank before it here gives two
// in the output. The signature also lets prompts_of_points call this function for each point.
std::string point_prompts(const std::string& number) {
    return records({" DEMAND POINT " + number,
                    " Enter x value for number " + number + " demand point.",
                    " Enter y value for number " + number + " demand point.",
                    " Enter z value for number " + number + " demand point.",
                    " Enter weight value for # " + number + " demand point."});
}

// The count is padded by the caller too. The last record is the prompt that the empty line at the
// end of each typed input answers.
std::string converged_report(const std::string& count, const std::string& solution_line) {
    return records({" Problem converged in " + count + " iterations.",
                    " Solution x,y,z coordinates are", solution_line,
                    " This solution is accurate to   1.000000E-07 in each direction.",
                    " Press enter to exit the program."});
}

// The start point is one statement of three values: typed on one line, over
// several lines, with nulls that keep 0.0, or with a slash that ends it. With
// N = 0 the iterate goes to the origin: 1 iteration when the start is already
// there, 2 otherwise.
TEST(SpatialSession, TheStartPointIsOneStatementOfThreeValues) {
    struct Case {
        std::string start_lines;
        std::string count;
    };
    const Case cases[] = {
        {typed({"1 2 3"}), " 2"},          {typed({"1", "2", "3"}), " 2"}, {typed({"0,,0"}), " 1"},
        {typed({",", "", "0 0"}), " 1"},   {typed({"0/ 5 5"}), " 1"},      {typed({"3*0 7"}), " 1"},
        {typed({"0", ",", "1e-9"}), " 1"},  // the comma joined to the line end is y's null
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start_lines);
        expect_clean_run(run_program("spatial_solver", typed({"0"}) + c.start_lines + typed({""})),
                         greeting + data_heading + start_prompt +
                             converged_report(c.count, "  0.00000000,  0.00000000,  0.00000000"));
    }
}

// Runs that converge: nothing is written while the iteration runs, and the
// report gives the count and the solution line.
TEST(SpatialSession, ConvergedRunsShowTheirSolution) {
    const ConvergedRun runs[] = {
        {"one point, the start on one line", typed({"1", "1", "2", "3", "1", "0 0 0", ""}), 1, 2,
         "  1.00000000,  2.00000000,  3.00000000"},
        {"four points of the unit tetrahedron",
         typed({"4", "0", "0", "0", "1", "1", "0", "0", "1", "0", "1", "0", "1", "0", "0", "1", "1",
                "0 0 0", ""}),
         4, 42, "  0.16666670,  0.16666670,  0.16666670"},
        {"all weights zero", typed({"1", "1", "2", "3", "0", "0 0 0", ""}), 1, 1,
         "        -NaN,        -NaN,        -NaN"},
    };
    expect_converged_runs("spatial_solver", runs, [](const ConvergedRun& run) {
        return greeting + data_heading + prompts_of_points(run.point_count, point_prompts) +
               start_prompt +
               converged_report(" " + std::to_string(run.iterations), run.solution_line);
    });
}

// The iteration cap: nothing is written during the iteration, and no accuracy
// is claimed after it.
TEST(SpatialSession, TheIterationCapEndsWithoutAnAccuracy) {
    expect_clean_run(
        run_program("spatial_solver", typed({"4", "1", "7", "0", "-3", "4", "8", "0", "3", "1", "6",
                                             "0", "-3", "7", "8", "0", "3", "0 0 0", ""})),
        greeting + data_heading + prompts_of_points(4, point_prompts) + start_prompt +
            records({" Problem did not converge in  100000 iterations.",
                     " Solution x,y,z coordinates are", "************,-56.54950000,  0.00000000",
                     " Press enter to exit the program."}));
}

}  // namespace
