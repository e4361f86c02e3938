// A fake operating-system layer for the fuzz targets: standard input is the
// fuzz input, standard output and standard error are collected in memory, and
// the end of the process is an exception that the target catches, so that one
// fuzzer process can run the console layer and the dialogue any number of times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// Thrown by `console_io::os::exit_process`; the status the process would have
// ended with.
struct ProcessExit {
    std::int32_t status;
};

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
};

// Starts a fresh run on `input`. `read_sizes` must outlive the run; each of its
// bytes b caps one read at b + 1 bytes, in turn.
void reset_fake_operating_system(std::string_view input, std::string_view read_sizes = {});
const FakeOperatingSystem& fake_operating_system();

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
