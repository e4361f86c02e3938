#include "console_io/run_error.hpp"

#include "console_io/operating_system.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace console_io {
namespace {

struct LayerMessage {
    std::int32_t number;
    std::string_view text;
};

constexpr LayerMessage layer_messages[] = {
    {buffer_allocation_failed, "Buffer allocation failed"},
    {read_past_end_of_file, "Attempt to read past end of file"},
    {illegal_numeric_character, "Illegal character in numeric input"},
};

constexpr std::int32_t failure_status = -1;

// The message of one of the layer's own numbers, or an empty view for a
// number that is not the layer's own (an operating-system error code).
std::string_view layer_message(std::int32_t number) {
    for (const LayerMessage& message : layer_messages) {
        if (message.number == number) {
            return message.text;
        }
    }
    return {};
}

// Room for a report line written in one piece: the headers, the layer's
// messages and the system texts of failed reads and writes fit with room to
// spare.
constexpr std::size_t report_line_capacity = 512;

// Each report line is "? ", its content and a single line feed, written in
// one piece. A content too long for the line buffer (only a system text could
// be) goes out in three pieces instead.
void write_report_line(std::string_view content) {
    constexpr std::string_view prefix = "? ";
    std::array<char, report_line_capacity> line;
    if (content.size() > line.size() - prefix.size() - 1) {
        os::write_standard_error(prefix);
        os::write_standard_error(content);
        os::write_standard_error("\n");
        return;
    }
    char* end = std::copy(prefix.begin(), prefix.end(), line.data());
    end = std::copy(content.begin(), content.end(), end);
    *end++ = '\n';
    os::write_standard_error({line.data(), static_cast<std::size_t>(end - line.data())});
}

}  // namespace

void raise_run_error(RunError error) {
    const std::string_view own_message = layer_message(error.number);
    if (!own_message.empty()) {
        write_report_line("FORTRAN Runtime Error:");
        write_report_line(own_message);
    } else {
        write_report_line("System Error:");
        write_report_line(os::system_error_text(error.number));
    }
    // The context line goes out in two writes: the statement up to the unit,
    // then the unit and the rest.
    os::write_standard_error(error.statement == StatementKind::input ? "? READ(UNIT="
                                                                     : "? WRITE(UNIT=");
    os::write_standard_error("*,...\n");
    os::exit_process(failure_status);
}

void end_program() {
    os::exit_process(0);
}

}  // namespace console_io
