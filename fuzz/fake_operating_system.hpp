// A fake operating-system layer for the fuzz targets: standard input is the
// fuzz input, standard output and standard error are collected in memory, and
// the end of the process returns to the fuzz target, so that one fuzzer
// process can run the console layer and the dialogue any number of times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

// The state of the fake standard channels for one fuzz input.
struct FakeOperatingSystem {
    std::string_view input;        // what standard input holds
    std::size_t delivered = 0;     // how much of it the reads have delivered
    std::size_t reads = 0;         // the number of reads, including those delivering 0
    std::size_t reads_at_end = 0;  // reads that delivered nothing
    // The most one read delivers (1 to 256), cycled through; empty: as much as asked.
    std::string_view read_sizes;
    std::string standard_output;
    std::string standard_error;
    std::size_t standard_error_writes = 0;
    std::size_t exits = 0;
    std::int32_t exit_status = 0;  // the status of the last end of the process
};

// Starts a fresh run on `input`. `read_sizes` must outlive the run; each of its
// bytes b caps one read at b + 1 bytes, in turn.
void reset_fake_operating_system(std::string_view input, std::string_view read_sizes = {});
const FakeOperatingSystem& fake_operating_system();

// Runs `body(context)` as a process would run it: until it returns, or until
// the code it runs ends the process through `console_io::os::exit_process`.
// Gives the exit status in the second case and nothing in the first.
//
// The product code is compiled without exceptions, so the end of the process
// cannot unwind it: `exit_process` jumps back here with longjmp, leaving the
// frames between without running their destructors. That is sound because
// none of those frames holds an automatic object with a non-trivial
// destructor: the product code keeps its buffers in the reader and the writer,
// which the target makes before the run and which outlive it, and every other
// automatic object of the console layer and the dialogue is trivially
// destructible (a number, a view, a span, an array, an optional or a variant of
// these). A body must hold none either.
// AddressSanitizer sees the jump and forgets the frames it leaves.
using ProcessBody = void (*)(const void* context);
std::optional<std::int32_t> run_until_process_end(ProcessBody body, const void* context);

template <typename Body>
std::optional<std::int32_t> run_until_process_end(const Body& body) {
    return run_until_process_end(
        [](const void* context) { (*static_cast<const Body*>(context))(); }, &body);
}

// Whether `report` is the three-line run-time error report for one
// of the layer's own numbers, for an input statement ("READ") or an output
// statement ("WRITE"); on success `message` is its second line's content.
bool is_well_formed_report(std::string_view report, std::string_view statement,
                           std::string_view& message);

// The report for the layer's own `number` in an input statement.
std::string expected_input_report(std::int32_t number);

// Ends the fuzzer with a message when a property does not hold.
[[noreturn]] void property_failed(const char* what, std::string_view detail = {});

}  // namespace fuzz

#define FUZZ_CHECK(condition, ...)                                          \
    do {                                                                    \
        if (!(condition)) {                                                 \
            ::fuzz::property_failed(#condition __VA_OPT__(, ) __VA_ARGS__); \
        }                                                                   \
    } while (false)
