// Fuzz target: the whole dialogue of one program, greeting to end, on
// arbitrary standard input. Compiled twice: with FUZZ_SPATIAL_DIALOGUE for
// spatial_solver, without it for planar_solver.
//
// The input is standard input, whole, so a finding replays with the real
// program: `planar_solver < finding`.
//
// Properties:
// - the dialogue ends through exit_process, exactly once, with status 0 or -1;
// - on -1 standard error holds a well-formed report of an input statement
//   ("? " lines: header, the message of 10013 or 10016, "READ(UNIT=*,..."),
//   on 0 nothing, and the last record is " Press enter to exit the program.";
// - standard output is a sequence of records, each ended by CR LF with no
//   other CR or LF in it; a record is free-form (a leading blank) or the
//   solution line of 25 (planar) or 38 (spatial) characters, 12-character
//   fields separated by commas;
// - the greeting is exact; the DEMAND POINT headings number the points 1, 2,
//   ... in order, each followed by its prompts with the same number;
// - the report after the iteration names a count from 1 to 100000, preceded by
//   exactly that many empty records (planar) or none (spatial) after the start
//   prompt, then the solution heading, the solution line, the accuracy line
//   when it claims convergence, and the closing prompt.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console_io/console_reader.hpp"
#include "console_io/console_writer.hpp"
#include "fuzz/fake_operating_system.hpp"
#include "solver/floating_point_environment.hpp"
#include "solver/solver_dialogue.hpp"

namespace {

#ifdef FUZZ_SPATIAL_DIALOGUE
constexpr bool spatial = true;
const solver::DialogueScript& script = solver::spatial_dialogue;
constexpr std::string_view welcome = " WELCOME TO THE 3D SPATIAL L2 WEISZFELD SOLVER";
constexpr std::string_view start_prompt = " Enter an initial starting point x,y,z.";
constexpr std::string_view solution_heading = " Solution x,y,z coordinates are";
constexpr std::string_view accuracy_line =
    " This solution is accurate to   1.000000E-07 in each direction.";
constexpr std::string_view prompt_end = " demand point.";
constexpr std::size_t solution_fields = 3;
#else
constexpr bool spatial = false;
const solver::DialogueScript& script = solver::planar_dialogue;
constexpr std::string_view welcome = " WELCOME TO THE 2D PLANAR L2 WEISZFELD SOLVER.";
constexpr std::string_view start_prompt = " Enter an initial starting point x,y";
constexpr std::string_view solution_heading = " Solution x,y coordinates are:";
constexpr std::string_view accuracy_line =
    " This solution is accurate to  1.000000E-07 in each direction.";
constexpr std::string_view prompt_end = " demand point";
constexpr std::size_t solution_fields = 2;
#endif
constexpr std::size_t solution_length = 12 * solution_fields + (solution_fields - 1);

std::vector<std::string_view> split_records(std::string_view output) {
    std::vector<std::string_view> records;
    while (!output.empty()) {
        const std::size_t end = output.find("\r\n");
        FUZZ_CHECK(end != std::string_view::npos, "standard output does not end with CR LF");
        const std::string_view record = output.substr(0, end);
        FUZZ_CHECK(record.find_first_of("\r\n") == std::string_view::npos,
                   "a CR or LF inside a record");
        records.push_back(record);
        output.remove_prefix(end + 2);
    }
    return records;
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The integer of a free-form integer field "  n" or " -n" at the front of
// `text`, which it consumes.
bool take_integer_field(std::string_view& text, std::int64_t& value) {
    if (text.size() < 3 || text[0] != ' ') {
        return false;
    }
    text.remove_prefix(text[1] == ' ' ? 2 : 1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) {
        return false;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

bool is_solution_line(std::string_view record) {
    if (record.size() != solution_length) {
        return false;
    }
    for (std::size_t field = 0; field < solution_fields; ++field) {
        if (field > 0 && record[13 * field - 1] != ',') {
            return false;
        }
        const std::string_view f = record.substr(13 * field, 12);
        if (f == "************") {
            continue;
        }
        const std::size_t first = f.find_first_not_of(' ');
        if (first == std::string_view::npos) {
            return false;
        }
        std::string_view body = f.substr(first);
        if (body[0] == '-') {
            body.remove_prefix(1);
        }
        if (body == "INF" || body == "NaN") {
            continue;
        }
        const std::size_t point = body.find('.');
        if (point == std::string_view::npos || point == 0 || body.size() - point - 1 != 8 ||
            body.substr(0, point).find_first_not_of("0123456789") != std::string_view::npos ||
            body.substr(point + 1).find_first_not_of("0123456789") != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

void check_records(const std::vector<std::string_view>& records, std::int32_t status) {
    const std::string_view greeting[] = {
        " ",
        " ",
        " ",
        welcome,
        " You may use up to 100 demand points with non-negative weights.",
        " ",
        " Enter the number of demand points to be analyzed."};
    FUZZ_CHECK(records.size() >= std::size(greeting), "the greeting is incomplete");
    for (std::size_t i = 0; i < std::size(greeting); ++i) {
        FUZZ_CHECK(records[i] == greeting[i], std::string(records[i]));
    }

    std::int64_t next_point = 1;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string_view record = records[i];
        FUZZ_CHECK(!record.empty(), "an empty record without its blank");
        if (record[0] != ' ') {
            FUZZ_CHECK(is_solution_line(record),
                       "not a solution line: [" + std::string(record) + "]");
            FUZZ_CHECK(i > 0 && records[i - 1] == solution_heading, "a solution line out of place");
            continue;
        }
        std::string_view rest = record;
        if (starts_with(rest, " DEMAND POINT")) {
            rest.remove_prefix(13);
            std::int64_t number = 0;
            FUZZ_CHECK(take_integer_field(rest, number) && rest.empty() && number == next_point,
                       "point heading [" + std::string(record) + "], expected " +
                           std::to_string(next_point));
            ++next_point;
            // Its prompts, with the same number.
            const std::size_t prompts = spatial ? 4 : 3;
            for (std::size_t k = 1; k <= prompts && i + k < records.size(); ++k) {
                std::string_view prompt = records[i + k];
                const std::size_t number_at = prompt.find("  ");
                FUZZ_CHECK(number_at != std::string_view::npos, std::string(prompt));
                prompt.remove_prefix(number_at);
                std::int64_t prompt_number = 0;
                FUZZ_CHECK(take_integer_field(prompt, prompt_number) && prompt_number == number &&
                               prompt == prompt_end,
                           "prompt [" + std::string(records[i + k]) + "]");
            }
        }
        if (starts_with(rest, " Problem converged in") ||
            starts_with(rest, " Problem did not converge in")) {
            const bool converged = starts_with(rest, " Problem converged in");
            rest.remove_prefix(converged ? 21 : 28);
            std::int64_t count = 0;
            FUZZ_CHECK(take_integer_field(rest, count) && rest == " iterations.",
                       std::string(record));
            FUZZ_CHECK(count >= 1 && count <= 100000, std::string(record));
            // The empty records of the iteration, after the start prompt.
            const std::size_t empties = spatial ? 0 : static_cast<std::size_t>(count);
            FUZZ_CHECK(i >= empties + 1, "the report without a start prompt before it");
            for (std::size_t k = 1; k <= empties; ++k) {
                FUZZ_CHECK(records[i - k] == " ", "an iteration without its empty record");
            }
            FUZZ_CHECK(records[i - empties - 1] == start_prompt,
                       "[" + std::string(records[i - empties - 1]) + "] before the iterations");
            const std::size_t after = i + 1;
            const std::size_t closing = after + 2 + (converged ? 1 : 0);
            FUZZ_CHECK(closing < records.size(), "the report is incomplete");
            FUZZ_CHECK(records[after] == solution_heading, std::string(records[after]));
            FUZZ_CHECK(is_solution_line(records[after + 1]), std::string(records[after + 1]));
            if (converged) {
                FUZZ_CHECK(records[after + 2] == accuracy_line, std::string(records[after + 2]));
            }
            FUZZ_CHECK(records[closing] == " Press enter to exit the program.",
                       std::string(records[closing]));
            FUZZ_CHECK(closing + 1 == records.size(), "records after the closing prompt");
        }
    }
    if (status == 0) {
        FUZZ_CHECK(records.back() == " Press enter to exit the program.",
                   "a normal end before the closing prompt");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    solver::establish_floating_point_environment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzz::reset_fake_operating_system(input);
    console_io::ConsoleWriter writer;  // the fake standard output
    console_io::ConsoleReader reader;  // the fake standard input
    const auto dialogue = [&] { solver::run_dialogue(script, writer, reader); };
    const std::optional<std::int32_t> exit_status = fuzz::run_until_process_end(dialogue);
    const fuzz::FakeOperatingSystem& os = fuzz::fake_operating_system();
    FUZZ_CHECK(exit_status.has_value() && os.exits == 1,
               "the dialogue ended other than through exit_process");
    const std::int32_t status = *exit_status;
    FUZZ_CHECK(status == 0 || status == -1, "exit status " + std::to_string(status));
    if (status == 0) {
        FUZZ_CHECK(os.standard_error.empty(), os.standard_error);
    } else {
        std::string_view message;
        FUZZ_CHECK(fuzz::is_well_formed_report(os.standard_error, "READ", message),
                   os.standard_error);
        FUZZ_CHECK(message == "Attempt to read past end of file" ||
                       message == "Illegal character in numeric input",
                   os.standard_error);
        if (message == "Attempt to read past end of file") {
            FUZZ_CHECK(os.reads_at_end == 1 && os.delivered == input.size(),
                       "end of input before its end");
        }
    }
    check_records(split_records(os.standard_output), status);
    return 0;
}
