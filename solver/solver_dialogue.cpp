#include "solver/solver_dialogue.hpp"

#include <cstdint>
#include <span>

#include "console_io/console_reader.hpp"
#include "console_io/console_writer.hpp"
#include "console_io/run_error.hpp"
#include "numeric/single_precision.hpp"
#include "solver/iterate_history_storage.hpp"
#include "solver/problem.hpp"
#include "solver/problem_observation.hpp"
#include "solver/solution_formats.hpp"
#include "solver/solve_result.hpp"
#include "solver/weiszfeld_solver.hpp"

namespace solver {

const DialogueScript planar_dialogue = {
    .dimension = Dimension::planar,
    .welcome = "WELCOME TO THE 2D PLANAR L2 WEISZFELD SOLVER.",
    .data_heading = "Now enter x,y,weight data for each point:",
    .empty_record_after_data_heading = true,
    .coordinate_prompts = {"Enter X value for number", "Enter Y value for number", ""},
    .weight_prompt = "Enter Weight value for #",
    .prompt_end = "demand point",
    .empty_record_after_each_point = true,
    .start_prompt = "Enter an initial starting point x,y",
    .start_point_in_one_statement = false,
    .empty_record_per_iteration = true,
    .solution_heading = "Solution x,y coordinates are:",
    .solution_format = &planar_solution_format,
    .accuracy_text = "This solution is accurate to",
};

const DialogueScript spatial_dialogue = {
    .dimension = Dimension::spatial,
    .welcome = "WELCOME TO THE 3D SPATIAL L2 WEISZFELD SOLVER",
    .data_heading = "Now enter x,y,z,weight data for each point:",
    .empty_record_after_data_heading = false,
    .coordinate_prompts = {"Enter x value for number", "Enter y value for number",
                           "Enter z value for number"},
    .weight_prompt = "Enter weight value for #",
    .prompt_end = "demand point.",
    .empty_record_after_each_point = false,
    .start_prompt = "Enter an initial starting point x,y,z.",
    .start_point_in_one_statement = true,
    .empty_record_per_iteration = false,
    .solution_heading = "Solution x,y,z coordinates are",
    .solution_format = &spatial_solution_format,
    .accuracy_text = "This solution is accurate to ",
};

namespace {

using console_io::ConsoleReader;
using console_io::ConsoleWriter;

// The greeting and the refusal of a larger count say "100" in their text.
static_assert(demand_table_capacity == 100, "the prompts name the capacity of the demand table");

// The accuracy the report claims in each direction once the iterate has
// settled: ten times the tolerance that ends the iteration, a decimal order
// above it, computed in double and stored as a single, which makes it the
// single nearest 1.0E-7.
constexpr double accuracy_in_tolerances = 10.0;
static_assert(static_cast<float>(accuracy_in_tolerances * static_cast<double>(tolerance)) ==
              1.0e-7f);

struct Console {
    ConsoleWriter& writer;
    ConsoleReader& reader;

    void write_empty_record() { writer.write_record({}); }
    void write_text(std::string_view text) { writer.write_record({text}); }

    void read_one_integer(std::int32_t& target) {
        reader.begin_statement();
        reader.read_integer(target);
        reader.end_statement();
    }
    void read_one_real(float& target) {
        reader.begin_statement();
        reader.read_real(target);
        reader.end_statement();
    }
    void read_reals(std::span<float> targets) {
        reader.begin_statement();
        for (float& target : targets) {
            reader.read_real(target);
        }
        reader.end_statement();
    }
    // An input statement without items: consumes one line, whatever it holds.
    void wait_for_enter() {
        reader.begin_statement();
        reader.end_statement();
    }
};

void write_greeting(Console& console, const DialogueScript& script) {
    console.write_empty_record();
    console.write_empty_record();
    console.write_empty_record();
    console.write_text(script.welcome);
    console.write_text("You may use up to 100 demand points with non-negative weights.");
    console.write_empty_record();
}

// Asks for the count until it is at most the table's capacity. A count of
// zero or less is taken as it is: no point is asked for.
std::int32_t read_point_count(Console& console) {
    std::int32_t count = 0;
    for (;;) {
        console.write_text("Enter the number of demand points to be analyzed.");
        console.read_one_integer(count);
        if (count <= demand_table_capacity) {
            return count;
        }
        console.write_text("At most 100 demand points can be analyzed.");
    }
}

void read_demand_point(Console& console, const DialogueScript& script, std::int32_t number,
                       DemandPoint& point) {
    console.writer.write_record({"DEMAND POINT", number});
    for (std::size_t k = 0; k < coordinate_count(script.dimension); ++k) {
        console.writer.write_record({script.coordinate_prompts[k], number, script.prompt_end});
        console.read_one_real(point.coordinates[k]);
    }
    console.writer.write_record({script.weight_prompt, number, script.prompt_end});
    console.read_one_real(point.weight);
    observation::demand_point_stored(number, point, script.dimension);
    if (script.empty_record_after_each_point) {
        console.write_empty_record();
    }
}

DemandTable read_demand_table(Console& console, const DialogueScript& script) {
    DemandTable table;
    table.count = read_point_count(console);
    console.write_empty_record();
    console.write_text(script.data_heading);
    if (script.empty_record_after_data_heading) {
        console.write_empty_record();
    }
    for (std::int32_t number = 1; number <= table.count; ++number) {
        read_demand_point(console, script, number,
                          table.points[static_cast<std::size_t>(number - 1)]);
    }
    console.write_empty_record();
    return table;
}

Point read_start_point(Console& console, const DialogueScript& script) {
    Point start{};  // a coordinate for which no value is typed stays 0.0
    const std::size_t dimension = coordinate_count(script.dimension);
    console.write_text(script.start_prompt);
    if (script.start_point_in_one_statement) {
        console.read_reals(std::span<float>(start.data(), dimension));
    } else {
        for (std::size_t k = 0; k < dimension; ++k) {
            console.read_one_real(start[k]);
        }
    }
    observation::start_point_stored(start, script.dimension);
    return start;
}

// The report names the iterations, shows the solution and, when the iterate
// settled, the accuracy it reached. After a wide cycle or the iteration cap no
// accuracy is claimed.
void write_report(Console& console, const DialogueScript& script, const SolveResult& result) {
    const bool settled =
        result.ending == SolveEnding::converged || result.ending == SolveEnding::settled_cycle;
    console.writer.write_record({settled ? "Problem converged in" : "Problem did not converge in",
                                 result.iteration_count, "iterations."});
    console.write_text(script.solution_heading);
    console.writer.write_fixed(
        *script.solution_format,
        std::span<const float>(result.point.data(), coordinate_count(script.dimension)));
    if (settled) {
        const float accuracy =
            numeric::to_single(accuracy_in_tolerances * static_cast<double>(tolerance));
        console.writer.write_record({script.accuracy_text, accuracy, "in each direction."});
    }
}

}  // namespace

void run_dialogue(const DialogueScript& script, ConsoleWriter& writer, ConsoleReader& reader) {
    Console console{writer, reader};
    write_greeting(console, script);
    const DemandTable table = read_demand_table(console, script);
    const Point start = read_start_point(console, script);

    const auto on_iteration = [&console, &script](std::int32_t iteration, const Point& from) {
        observation::iteration_started(iteration, from, script.dimension);
        if (script.empty_record_per_iteration) {
            console.write_empty_record();
        }
    };
    // The solve's earlier iterates, in static storage, zero when the program
    // starts, so that the solve needs no memory that could be refused:
    // the iteration has no error to report. One solve runs at a time, so the
    // one storage serves every solve of the process.
    static constinit IterateHistoryStorage history{};
    const SolveResult result =
        WeiszfeldSolver(script.dimension)
            .solve(table, start, history, IterationNotification(on_iteration));
    observation::solve_ended(result, script.dimension);

    write_report(console, script, result);
    console.write_text("Press enter to exit the program.");
    console.wait_for_enter();
    console_io::end_program();
}

}  // namespace solver
