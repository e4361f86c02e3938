// The fake operating-system layer of the fuzz targets: it implements every
// function of console_io/operating_system.hpp on in-memory channels.
#include "fuzz/fake_operating_system.hpp"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console_io/operating_system.hpp"

namespace fuzz {
namespace {

// Serves console reads and writes from one shared record in memory, and turns the end of the
// process into a jump back to the caller. A target resets the record first, then starts a body
// under the runner. Reads advance through the input, writes append to the collected output, and an
// exit stores its status before jumping. Afterwards the target inspects the record, and a failed
// check aborts the whole fuzzer.
FakeOperatingSystem state;

// Where `exit_process` returns to: the run in progress, if any.
std::jmp_buf* process_end = nullptr;

}  // namespace

std::optional<std::int32_t> run_until_process_end(ProcessBody body, const void* context) {
    FUZZ_CHECK(process_end == nullptr, "a run within a run");
    // No local of this function changes between setjmp and the jump back, so
    // each still holds its value after it.
    std::jmp_buf end;
    process_end = &end;
    // The direct call gives 0 and goes on to the body; the longjmp in exit_process arrives here
    // with 1, when the status is already stored.
    if (setjmp(end) != 0) {
        process_end = nullptr;
        return state.exit_status;
    }
    body(context);
    // Cleared on the normal way out too: the next run passes the check above, and a later exit
    // cannot jump into a frame that has returned.
    process_end = nullptr;
    return std::nullopt;
}

void reset_fake_operating_system(std::string_view input, std::string_view read_sizes) {
    // Only a view is kept, so the caller's bytes must stay alive until the last read.
    state.input = input;
    state.delivered = 0;
    state.reads = 0;
    state.reads_at_end = 0;
    state.read_sizes = read_sizes;
    state.standard_output.clear();
    state.standard_error.clear();
    state.standard_error_writes = 0;
    state.exits = 0;
    state.exit_status = 0;
}

const FakeOperatingSystem& fake_operating_system() {
    return state;
}

bool is_well_formed_report(std::string_view report, std::string_view statement,
                           std::string_view& message) {
    // Three lines, each "? ", a content without line ends, and one line feed.
    std::string_view lines[3];
    for (std::string_view& line : lines) {
        const std::size_t end = report.find('\n');
        // With the prefix present the line feed is at index 2 or later, so `end - 2` cannot wrap;
        // "? \n" gives an empty content.
        if (end == std::string_view::npos || report.substr(0, 2) != "? ") {
            return false;
        }
        line = report.substr(2, end - 2);
        report.remove_prefix(end + 1);
        if (line.find('\r') != std::string_view::npos) {
            return false;
        }
    }
    if (!report.empty()) {
        return false;
    }
    if (lines[2] != std::string(statement) + "(UNIT=*,...") {
        return false;
    }
    message = lines[1];
    if (lines[0] == "FORTRAN Runtime Error:") {
        return message == "Buffer allocation failed" ||
               message == "Attempt to read past end of file" ||
               message == "Illegal character in numeric input";
    }
    // A system error may carry any text except an empty one, unlike the fixed messages above.
    return lines[0] == "System Error:" && !message.empty();
}

std::string expected_input_report(std::int32_t number) {
    std::string message;
    switch (number) {
        case 10004:
            message = "Buffer allocation failed";
            break;
        case 10013:
            message = "Attempt to read past end of file";
            break;
        case 10016:
            message = "Illegal character in numeric input";
            break;
        default:
            property_failed("expected_input_report: not a number of the layer's own");
    }
    return "? FORTRAN Runtime Error:\n? " + message + "\n? READ(UNIT=*,...\n";
}

void property_failed(const char* what, std::string_view detail) {
    std::fprintf(stderr, "\n*** fuzz property failed: %s\n", what);
    if (!detail.empty()) {
        // The precision bounds the print, because a view need not end in a null character.
        std::fprintf(stderr, "*** %.*s\n", static_cast<int>(detail.size()), detail.data());
    }
    std::abort();
}

}  // namespace fuzz

namespace console_io::os {

std::size_t read_standard_input(char* buffer, std::size_t capacity) {
    fuzz::FakeOperatingSystem& s = fuzz::state;
    // The reader asks for one chunk of 256 bytes every time.
    FUZZ_CHECK(capacity == 256);
    std::size_t most = capacity;
    if (!s.read_sizes.empty()) {
        // Read as unsigned, a byte of 0 allows 1 byte and 255 allows 256. Sizes {0, 4} cap
        // successive reads at 1, 5, 1, 5. No cap is 0, so a count of 0 means the input is used up.
        const auto size_byte =
            static_cast<unsigned char>(s.read_sizes[s.reads % s.read_sizes.size()]);
        most = std::min<std::size_t>(most, std::size_t{size_byte} + 1);
    }
    ++s.reads;
    const std::size_t count = std::min(most, s.input.size() - s.delivered);
    if (count == 0) {
        ++s.reads_at_end;
    }
    // An empty input may have a null data pointer, which memcpy must not receive even for zero
    // bytes.
    if (count > 0) {
        std::memcpy(buffer, s.input.data() + s.delivered, count);
        s.delivered += count;
    }
    return count;
}

std::int32_t write_standard_output(std::string_view bytes) {
    fuzz::state.standard_output.append(bytes);
    return 0;
}

void write_standard_error(std::string_view bytes) {
    fuzz::state.standard_error.append(bytes);
    ++fuzz::state.standard_error_writes;
}

std::string_view system_error_text(std::int32_t code) {
    // Static, so the returned view outlives the call; the next call overwrites its text.
    static std::string text;
    text = "Fake system error " + std::to_string(code);
    return text;
}

void exit_process(std::int32_t status) {
    ++fuzz::state.exits;
    fuzz::state.exit_status = status;
    FUZZ_CHECK(fuzz::process_end != nullptr, "the process ended outside a run");
    std::longjmp(*fuzz::process_end, 1);
}

}  // namespace console_io::os
