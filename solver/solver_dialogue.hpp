// The console dialogue of the two programs: greeting, the demand points, the
// start point, the iteration and its report. Both programs follow the same
// plan; what differs between them is the data of a `DialogueScript`.
#pragma once

#include <array>
#include <string_view>

#include "console_io/console_reader.hpp"
#include "console_io/console_writer.hpp"
#include "console_io/fixed_field_format.hpp"
#include "solver/problem.hpp"

namespace solver {

struct DialogueScript {
    Dimension dimension;
    std::string_view welcome;
    std::string_view data_heading;  // asks for the points' coordinates and weights
    bool empty_record_after_data_heading;
    std::array<std::string_view, 3> coordinate_prompts;  // the first `dimension` are used
    std::string_view weight_prompt;
    std::string_view prompt_end;  // follows the point number in every prompt
    bool empty_record_after_each_point;
    std::string_view start_prompt;
    // One input statement for all start coordinates, or one statement each.
    bool start_point_in_one_statement;
    bool empty_record_per_iteration;
    std::string_view solution_heading;
    const console_io::FixedFieldFormat* solution_format;
    std::string_view accuracy_text;  // stands before the accuracy figure
};

extern const DialogueScript planar_dialogue;
extern const DialogueScript spatial_dialogue;

// Runs the whole dialogue through `writer` and `reader` and ends the program.
[[noreturn]] void run_dialogue(const DialogueScript& script, console_io::ConsoleWriter& writer,
                               console_io::ConsoleReader& reader);

}  // namespace solver
