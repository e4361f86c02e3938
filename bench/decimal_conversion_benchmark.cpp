// The decimal conversions per number, next to the standard library's: typed
// values into singles by text_to_real against strtof and std::from_chars, and
// singles into digits by real_to_digits against std::to_chars. The library's
// conversions are correctly rounded and differ from ours in some digits; here
// they serve only as a measure of speed.
#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench/paired_timing.hpp"
#include "console_io/decimal_conversion.hpp"

namespace {

using console_io::DigitMode;

// Values as users type them: coordinates with up to four digits before the
// point and up to four after it, some negative, some with an exponent, and
// whole weights. The texts stand one after another, each ended by a NUL for
// strtof.
struct TypedValues {
    std::string characters;
    std::vector<std::string_view> texts;
};

constexpr std::size_t corpus_size = 4096;

// A number below `bound` from the generator, whose sequence the standard fixes.
std::uint32_t below(std::mt19937& random, std::uint32_t bound) {
    return static_cast<std::uint32_t>(random() % bound);
}

// One statement per draw, so that the draws come in the same order with
// every compiler.
std::string typed_value(std::mt19937& random) {
    const auto append_digits = [&](std::string& text, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) {
            text += static_cast<char>('0' + below(random, 10));
        }
    };
    std::string text;
    switch (below(random, 4)) {
        case 0:  // a whole weight
            append_digits(text, 1 + below(random, 2));
            break;
        case 1:  // a coordinate with an exponent
            append_digits(text, 1);
            text += '.';
            append_digits(text, 1 + below(random, 3));
            text += 'e';
            append_digits(text, 1);
            break;
        default:  // a coordinate, perhaps negative
            if (below(random, 3) == 0) {
                text += '-';
            }
            append_digits(text, 1 + below(random, 4));
            text += '.';
            append_digits(text, 1 + below(random, 4));
            break;
    }
    return text;
}

TypedValues typed_values() {
    std::mt19937 random(2024);
    std::vector<std::string> values;
    std::size_t length = 0;
    for (std::size_t i = 0; i < corpus_size; ++i) {
        values.push_back(typed_value(random));
        length += values.back().size() + 1;
    }
    TypedValues result;
    result.characters.reserve(length);  // no reallocation: the views stay valid
    for (const std::string& value : values) {
        const std::size_t start = result.characters.size();
        result.characters += value;
        result.characters += '\0';
        result.texts.emplace_back(result.characters.data() + start, value.size());
    }
    return result;
}

// Singles of the sizes the programs print: magnitudes from about 1e-3 to 1e4,
// every significand, both signs.
std::vector<float> printed_values() {
    std::mt19937 random(2025);
    std::vector<float> values(corpus_size);
    for (float& value : values) {
        const std::uint32_t sign = below(random, 2) << 31;
        const std::uint32_t biased_exponent = 117 + below(random, 24);  // 2^-10 to 2^13
        const std::uint32_t significand = below(random, 1u << 23);
        value = std::bit_cast<float>(sign | biased_exponent << 23 | significand);
    }
    return values;
}

std::uint32_t bits_of(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// Every sample converts all the values and sums up what each conversion
// gives, so that none of them can be left out.

template <typename ConvertAll>
auto sample_of(ConvertAll convert_all) {
    return [convert_all] { benchmark::DoNotOptimize(convert_all()); };
}

template <typename Convert>
auto reading_all(const TypedValues& values, Convert convert) {
    return sample_of([&values, convert] {
        std::uint32_t check_sum = 0;
        for (const std::string_view text : values.texts) {
            check_sum += bits_of(convert(text));
        }
        return check_sum;
    });
}

// Each conversion is a lambda of its own type, so that every loop calls its
// conversion directly.
constexpr auto read_by_text_to_real = [](std::string_view text) {
    return console_io::text_to_real(text);
};

constexpr auto read_by_strtof = [](std::string_view text) {
    return std::strtof(text.data(), nullptr);  // the text is followed by a NUL
};

constexpr auto read_by_from_chars = [](std::string_view text) {
    float value = 0.0f;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
};

void text_to_real_against_strtof(benchmark::State& state) {
    const TypedValues values = typed_values();
    bench::measure_against_baseline(state, {"number", static_cast<double>(values.texts.size())},
                                    reading_all(values, read_by_text_to_real),
                                    reading_all(values, read_by_strtof));
}

void text_to_real_against_from_chars(benchmark::State& state) {
    const TypedValues values = typed_values();
    bench::measure_against_baseline(state, {"number", static_cast<double>(values.texts.size())},
                                    reading_all(values, read_by_text_to_real),
                                    reading_all(values, read_by_from_chars));
}

template <typename Convert>
auto writing_all(const std::vector<float>& values, Convert convert) {
    return sample_of([&values, convert] {
        std::uint32_t check_sum = 0;
        for (const float value : values) {
            check_sum += convert(value);
        }
        return check_sum;
    });
}

// What each conversion into digits gives to the sum: a count (an exponent or
// a length) and its last digit, so that all of its work is used.
std::uint32_t summary(std::int64_t count, char last_digit) {
    return static_cast<std::uint32_t>(count) + static_cast<std::uint32_t>(last_digit);
}

constexpr auto digits_for_fixed_field = [](float value) {
    const console_io::RealDigits digits = console_io::real_to_digits(value, 8, DigitMode::decimals);
    return summary(digits.exponent, digits.digits[7]);
};

constexpr auto digits_for_exponent_form = [](float value) {
    const console_io::RealDigits digits =
        console_io::real_to_digits(value, 7, DigitMode::significant);
    return summary(digits.exponent, digits.digits[6]);
};

constexpr std::size_t text_capacity = 64;

constexpr auto to_chars_fixed = [](float value) {
    char text[text_capacity];
    const std::to_chars_result end =
        std::to_chars(text, text + text_capacity, value, std::chars_format::fixed, 8);
    return summary(end.ptr - text, end.ptr[-1]);
};

constexpr auto to_chars_shortest = [](float value) {
    char text[text_capacity];
    const std::to_chars_result end = std::to_chars(text, text + text_capacity, value);
    return summary(end.ptr - text, end.ptr[-1]);
};

// The digits of a fixed field with 8 decimals, as the solution lines print.
void real_to_digits_against_to_chars_fixed(benchmark::State& state) {
    const std::vector<float> values = printed_values();
    bench::measure_against_baseline(state, {"number", static_cast<double>(values.size())},
                                    writing_all(values, digits_for_fixed_field),
                                    writing_all(values, to_chars_fixed));
}

// The 7 significant digits of the exponent form, against the shortest digits
// that identify the value.
void real_to_digits_against_to_chars_shortest(benchmark::State& state) {
    const std::vector<float> values = printed_values();
    bench::measure_against_baseline(state, {"number", static_cast<double>(values.size())},
                                    writing_all(values, digits_for_exponent_form),
                                    writing_all(values, to_chars_shortest));
}

BENCHMARK(text_to_real_against_strtof)->UseManualTime();
BENCHMARK(text_to_real_against_from_chars)->UseManualTime();
BENCHMARK(real_to_digits_against_to_chars_fixed)->UseManualTime();
BENCHMARK(real_to_digits_against_to_chars_shortest)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
