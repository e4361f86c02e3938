// The console reader's speed on input from memory: a megabyte of typical
// input, and single lines of 1, 10 and 100 MB, whose cost per byte must not
// grow with the length of the line. Each is measured next to the least work
// that the same bytes call for: the same reads of 256 bytes, the lines split
// at their line feeds, and for typical input the numbers converted by
// std::from_chars.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "bench/paired_timing.hpp"
#include "console_io/console_reader.hpp"
#include "console_io/transfer_capacity.hpp"

namespace {

using console_io::ConsoleReader;

// The reader takes its input through a plain function pointer, so the bytes
// it reads come from this one input in memory.
struct MemoryInput {
    std::string_view bytes;
    std::size_t position = 0;
};
MemoryInput memory_input;

std::size_t read_memory_input(char* buffer, std::size_t capacity) {
    const std::size_t count = std::min(capacity, memory_input.bytes.size() - memory_input.position);
    std::memcpy(buffer, memory_input.bytes.data() + memory_input.position, count);
    memory_input.position += count;
    return count;
}

void start_reading(std::string_view bytes) {
    memory_input = {bytes, 0};
}

// Typical input: lines of three values such as a spatial start point, with
// blanks, commas or both between them, some ended by a blank and a carriage
// return before the line feed.
constexpr std::size_t values_per_line = 3;

std::string typical_input(std::size_t least_bytes) {
    std::mt19937 random(7);
    const auto below = [&](std::uint32_t bound) {
        return static_cast<std::uint32_t>(random() % bound);
    };
    constexpr std::string_view separators[] = {" ", ", ", ",", "  "};
    std::string input;
    while (input.size() < least_bytes) {
        for (std::size_t i = 0; i < values_per_line; ++i) {
            if (i > 0) {
                input += separators[below(4)];
            }
            if (below(3) == 0) {
                input += '-';
            }
            input += std::to_string(below(1000));
            input += '.';
            input += std::to_string(below(100));
        }
        input += below(4) == 0 ? " \r\n" : "\n";
    }
    return input;
}

constexpr std::size_t megabyte = 1 << 20;

// One statement of three reals per line, as many as the input has lines.
void read_statements(std::string_view input) {
    ConsoleReader reader(read_memory_input);
    start_reading(input);
    float values[values_per_line] = {};
    const auto line_count = std::count(input.begin(), input.end(), '\n');
    for (std::ptrdiff_t line = 0; line < line_count; ++line) {
        reader.begin_statement();
        for (float& value : values) {
            reader.read_real(value);
        }
        reader.end_statement();
    }
    benchmark::DoNotOptimize(values);
}

bool is_separator(char c) {
    return c == ' ' || c == ',' || c == '\t' || c == '\r';
}

// The least work for the same numbers: the same reads, each line taken up to
// its line feed, split at separators, every value converted by from_chars.
void convert_lines(std::string_view input) {
    start_reading(input);
    char chunk[console_io::transfer_capacity];
    std::string line;
    float check_sum = 0.0f;
    while (std::size_t count = read_memory_input(chunk, sizeof chunk)) {
        for (std::string_view rest(chunk, count); !rest.empty();) {
            const std::size_t line_end = rest.find('\n');
            line.append(rest.substr(0, line_end));
            if (line_end == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(line_end + 1);
            for (const char* c = line.data(); c != line.data() + line.size();) {
                if (is_separator(*c)) {
                    ++c;
                    continue;
                }
                float value = 0.0f;
                c = std::from_chars(c, line.data() + line.size(), value).ptr;
                check_sum += value;
            }
            line.clear();
        }
    }
    benchmark::DoNotOptimize(check_sum);
}

void typical_input_against_from_chars(benchmark::State& state) {
    const std::string input = typical_input(megabyte);
    bench::measure_against_baseline(
        state, {"byte", static_cast<double>(input.size())}, [&] { read_statements(input); },
        [&] { convert_lines(input); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(input.size()));
}

// One line that is one long value, digits and nothing else, so that every
// byte passes through the line, the token, its check and the conversion.
std::string long_line(std::size_t length) {
    std::string line(length, '0');
    for (std::size_t i = 0; i < length; ++i) {
        line[i] = static_cast<char>('1' + i % 9);
    }
    line.back() = '\n';
    return line;
}

void read_one_value(std::string_view input) {
    ConsoleReader reader(read_memory_input);
    start_reading(input);
    float value = 0.0f;
    reader.begin_statement();
    reader.read_real(value);
    reader.end_statement();
    benchmark::DoNotOptimize(value);
}

// The least work for a line: the same reads, the bytes gathered up to the line feed.
void gather_line(std::string_view input) {
    start_reading(input);
    char chunk[console_io::transfer_capacity];
    std::string line;
    while (std::size_t count = read_memory_input(chunk, sizeof chunk)) {
        const std::string_view bytes(chunk, count);
        const std::size_t line_end = bytes.find('\n');
        line.append(bytes.substr(0, line_end));
        if (line_end != std::string_view::npos) {
            break;
        }
    }
    benchmark::DoNotOptimize(line.data());
}

void long_line_against_gathering(benchmark::State& state) {
    const std::string input = long_line(static_cast<std::size_t>(state.range(0)) * megabyte);
    bench::measure_against_baseline(
        state, {"byte", static_cast<double>(input.size())}, [&] { read_one_value(input); },
        [&] { gather_line(input); });
}

BENCHMARK(typical_input_against_from_chars)->UseManualTime();
BENCHMARK(long_line_against_gathering)
    ->ArgName("megabytes")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
