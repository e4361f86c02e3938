#include "console_io/console_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "console_io/transfer_capacity.hpp"
#include "value_bits.hpp"

namespace console_io {
namespace {

using test_support::bits_of;
using test_support::single_with_bits;

// A read past the end of the scripted input where a test expects none: thrown
// rather than raised, so that a faulty reader fails the test instead of ending
// the test program.
[[noreturn]] void unexpected_end_of_input() {
    throw std::runtime_error("the reader read past the end of the scripted input");
}

// Standard input as a test scripts it: the bytes it holds, the most that one
// read delivers, and how much the reader has taken so far.
struct ScriptedInput {
    std::string bytes;
    std::size_t read_size = transfer_capacity;
    std::size_t delivered = 0;
    std::size_t reads = 0;
    // Called by a read that finds nothing left; when it returns, the read
    // delivers no bytes.
    void (*at_end_of_input)() = unexpected_end_of_input;
};
ScriptedInput input;

std::size_t scripted_read(char* buffer, std::size_t capacity) {
    EXPECT_EQ(capacity, 256u);  // every read asks for one chunk of 256 bytes
    ++input.reads;
    const std::size_t count =
        std::min({capacity, input.read_size, input.bytes.size() - input.delivered});
    if (count == 0) {
        input.at_end_of_input();
    }
    input.bytes.copy(buffer, count, input.delivered);
    input.delivered += count;
    return count;
}

void script_input(std::string bytes, std::size_t read_size = transfer_capacity) {
    input = ScriptedInput{std::move(bytes), read_size};
}

// For the tests of the end of input itself: the read just delivers no bytes.
void let_the_input_end() {}

// The values the targets hold before a statement, so that a null shows.
constexpr std::int32_t kept_integer = -555;
constexpr float kept_real = -9.5f;
using Reals3 = std::array<float, 3>;
constexpr Reals3 kept_reals = {-1.0f, -2.0f, -3.0f};
constexpr float kept_x = kept_reals[0];
constexpr float kept_y = kept_reals[1];
constexpr float kept_z = kept_reals[2];

// The four shapes of input statement the programs use.
std::int32_t integer_statement(ConsoleReader& reader, std::int32_t target = kept_integer) {
    reader.begin_statement();
    reader.read_integer(target);
    reader.end_statement();
    return target;
}
float real_statement(ConsoleReader& reader, float target = kept_real) {
    reader.begin_statement();
    reader.read_real(target);
    reader.end_statement();
    return target;
}
void read_three_reals(ConsoleReader& reader, Reals3& targets) {
    reader.begin_statement();
    for (float& target : targets) {
        reader.read_real(target);
    }
    reader.end_statement();
}
Reals3 three_real_statement(ConsoleReader& reader) {
    Reals3 targets = kept_reals;
    read_three_reals(reader, targets);
    return targets;
}
void statement_without_items(ConsoleReader& reader) {
    reader.begin_statement();
    reader.end_statement();
}

// Every input is read one byte per read (each line split across reads), a few
// bytes per read, and in whole chunks (several lines in one read).
constexpr std::size_t read_sizes[] = {1, 7, transfer_capacity};

// Runs `statement` on `lines` followed by the line [99], once for each read
// size, and checks that the next statement starts on that line: the statement
// consumed exactly its own lines, discarding the rest of its last one.
template <typename Statement>
void check_on_every_split(std::string_view lines, Statement statement) {
    for (const std::size_t read_size : read_sizes) {
        SCOPED_TRACE(::testing::Message()
                     << "input " << ::testing::PrintToString(std::string(lines)) << " in reads of "
                     << read_size);
        script_input(std::string(lines) + "99\n", read_size);
        ConsoleReader reader(scripted_read);
        statement(reader);
        EXPECT_EQ(integer_statement(reader), 99) << "the next statement reads the line after";
    }
}

TEST(ConsoleReaderOneInteger, ReadsTheFirstValueOfItsLines) {
    const std::string long_line = std::string(300, ' ') + "7\n";
    const std::string long_token = std::string(5000, '0') + "42\n";
    const struct {
        std::string_view lines;
        std::int32_t expected;
    } cases[] = {
        {"42\n", 42},
        {"   42   \n", 42},
        {"\t42\t\n", 42},
        {"\n   \n7\n", 7},  // empty lines and blank lines are passed over
        {"+7\n", 7},
        {"-7\n", -7},
        {"007\n", 7},
        {"7,8\n", 7},
        {"7 8\n", 7},
        {"7\t8\n", 7},
        {"7/8\n", 7},
        {",\n", kept_integer},
        {"/\n", kept_integer},
        {"  , 7\n", kept_integer},
        {"3*7\n", 7},
        {"0*7\n", 7},
        {"2*\n5\n", 5},  // the scan after the asterisk goes on to the next line
        {"+\n", 0},
        {"-\n", 0},
        {"2147483648\n", std::numeric_limits<std::int32_t>::min()},
        {"4294967296\n", 0},
        {"99999999999\n", 1215752191},
        {"42\r\n", 42},
        {"1\r2\n", 12},  // a carriage return is dropped wherever it stands
        {"\r\n7\n", 7},  // a line of a carriage return alone is empty
        {long_line, 7},
        {long_token, 42},
    };
    for (const auto& c : cases) {
        check_on_every_split(c.lines, [&](ConsoleReader& reader) {
            EXPECT_EQ(integer_statement(reader), c.expected);
        });
    }
}

TEST(ConsoleReaderOneReal, ReadsTheFirstValueOfItsLines) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    constexpr float nan = single_with_bits(0x7FFFFFFF);
    const struct {
        std::string_view lines;
        float expected;
    } cases[] = {
        {"  3.5, 4\n", 3.5f},
        {"1e2\n", 100.0f},
        {"1E2\n", 100.0f},
        {"1d2\n", 100.0f},
        {"1D2\n", 100.0f},
        {".5\n", 0.5f},
        {"5.\n", 5.0f},
        {"-2.5e-3\n", -0.0025f},
        {"-0\n", -0.0f},
        {"1,5\n", 1.0f},
        {"1,5x\n", 1.0f},  // the comma ends the value
                           // before the [x]
        {"1/2x\n", 1.0f},
        {"1 2\n", 1.0f},
        {"inf\n", infinity},
        {"Infinity\n", infinity},
        {"-Inf\n", -infinity},
        {"nan\n", nan},
        {"n\n", nan},
        {"no\n", nan},
        {"1.5+3\n", 1500.0f},
        {"1.2.3\n", 1.2f},
        {"1-2\n", 0.01f},
        {".\n", 0.0f},
        {"e\n", 0.0f},
        {",\n", kept_real},
        {"/\n", kept_real},
        {"\n\t\n  ,4\n", kept_real},
        {"3*2.5\n", 2.5f},
        {"2.5\r\n", 2.5f},
    };
    for (const auto& c : cases) {
        check_on_every_split(c.lines, [&](ConsoleReader& reader) {
            const float value = real_statement(reader);
            EXPECT_EQ(bits_of(value), bits_of(c.expected)) << value << " for " << c.expected;
        });
    }
}

TEST(ConsoleReaderThreeReals, FillsXYAndZInOrder) {
    const struct {
        std::string_view lines;
        Reals3 expected;
    } cases[] = {
        {"1 2 3\n", {1, 2, 3}},
        {"1,2,3\n", {1, 2, 3}},
        {"1 , 2 ,3\n", {1, 2, 3}},
        {"1\t2\t3\n", {1, 2, 3}},
        {"1\n2\n3\n", {1, 2, 3}},
        {"1\r\n2\r\n3\r\n", {1, 2, 3}},
        {"1 2 3 4\n", {1, 2, 3}},
        // Nulls and slashes.
        {"1,,3\n", {1, kept_y, 3}},
        {",5\n6\n", {kept_x, 5, 6}},
        {"1/\n", {1, kept_y, kept_z}},
        {"1 2/ 3\n", {1, 2, kept_z}},
        {"1 2\n/\n", {1, 2, kept_z}},
        {"1,2,\n3\n", {1, 2, 3}},
        {"1 2,,3\n", {1, 2, kept_z}},
        // A comma at the start of a line after a value that ended its line is
        // that value's separator; after a trailing blank it is a null.
        {"1\n,2,3\n", {1, 2, 3}},
        {"1\n  , 2\n3\n", {1, 2, 3}},
        {"1 \n,2,3\n", {1, kept_y, 2}},
        {"1\n,/\n", {1, kept_y, kept_z}},
        {"1\n2,,3\n", {1, 2, 3}},            // the flag set by [1] waits for the second comma
        {"1\n,,,5\n", {1, kept_y, kept_z}},  // the flag serves one comma only
        {"1\n,\n2\n", {1, kept_y, 2}},       // nothing after the joined comma: a null
        {"1\n ,  \n2\n", {1, kept_y, 2}},
        // Repeat counts.
        {"3*2\n", {2, 2, 2}},
        {"2*4 7\n", {4, 4, 7}},
        {"3*,\n", {kept_x, kept_y, kept_z}},
        {"2*,9\n", {kept_x, kept_y, 9}},
        {"2*5/\n", {5, 5, kept_z}},
        {"1*2 3 4\n", {2, 3, 4}},
        {"2*\n\n5 6\n", {5, 5, 6}},
        {"5*1\n", {1, 1, 1}},  // repetitions left over are dropped
        // The count wraps modulo 2^32 and takes each byte as a signed value:
        // 4294967298 is 2, 2147483651 is negative, [\xFF] is -49, not 207.
        {"4294967298*5 6\n", {5, 5, 6}},
        {"2147483651*5 6 7\n", {5, 6, 7}},
        {"\xFF*5 6 7\n", {5, 6, 7}},
        // A count that wrapped to -2^31 serves one item, like any count below 2.
        {"2147483648*5 6 7\n", {5, 6, 7}},
    };
    for (const auto& c : cases) {
        check_on_every_split(c.lines, [&](ConsoleReader& reader) {
            EXPECT_EQ(three_real_statement(reader), c.expected);
        });
    }
}

TEST(ConsoleReaderNoItems, ConsumesExactlyOneLineWhateverItHolds) {
    const std::string long_line = std::string(1000, 'x') + "\n";
    for (const std::string_view line :
         {std::string_view("\n"), std::string_view("abc\n"), std::string_view("1 2 3\n"),
          std::string_view("/\n"), std::string_view("3*\n"), std::string_view("\x1A\n"),
          std::string_view("\r\n"), std::string_view(long_line)}) {
        check_on_every_split(line, [](ConsoleReader& reader) { statement_without_items(reader); });
    }
}

TEST(ConsoleReaderLines, ReadNothingBeyondTheLineFeedOfTheLastLineNeeded) {
    // One byte per read, so that the count delivered shows how far the reader
    // has read: an interactive program must not wait for a line it needs not.
    script_input(
        "42\n"
        "1\n2 3\n"
        "1/\n"
        "abc\n"
        "7",
        1);
    ConsoleReader reader(scripted_read);
    EXPECT_EQ(integer_statement(reader), 42);
    EXPECT_EQ(input.delivered, 3u);
    EXPECT_EQ(three_real_statement(reader), (Reals3{1, 2, 3}));
    EXPECT_EQ(input.delivered, 9u);
    EXPECT_EQ(three_real_statement(reader), (Reals3{1, kept_y, kept_z}));
    EXPECT_EQ(input.delivered, 12u);
    statement_without_items(reader);
    EXPECT_EQ(input.delivered, 16u);
}

TEST(ConsoleReaderLines, SeveralLinesOfOneReadServeLaterStatements) {
    script_input("1\n2.5\n3 4 5\n\n");
    ConsoleReader reader(scripted_read);
    EXPECT_EQ(integer_statement(reader), 1);
    EXPECT_EQ(real_statement(reader), 2.5f);
    EXPECT_EQ(three_real_statement(reader), (Reals3{3, 4, 5}));
    statement_without_items(reader);
    EXPECT_EQ(input.reads, 1u);
}

TEST(ConsoleReaderLines, LinesAndTokensHaveNoLengthLimit) {
    script_input(std::string(1 << 20, ' ') + std::string(100'000, '0') + "42\n" +
                 std::string(1 << 20, '\t') + "\n");
    ConsoleReader reader(scripted_read);
    EXPECT_EQ(integer_statement(reader), 42);
    statement_without_items(reader);
    EXPECT_EQ(input.delivered, input.bytes.size());
}

TEST(ConsoleReaderLines, NothingCarriesOverToTheNextStatement) {
    // [1] ended at its line end, but the next statement's comma is a null.
    script_input("1\n,2,3\n");
    ConsoleReader first_reader(scripted_read);
    EXPECT_EQ(integer_statement(first_reader), 1);
    EXPECT_EQ(three_real_statement(first_reader), (Reals3{kept_x, 2, 3}));

    // Repetitions left over are not used by the next statement.
    script_input("5*1\n7\n");
    ConsoleReader second_reader(scripted_read);
    EXPECT_EQ(three_real_statement(second_reader), (Reals3{1, 1, 1}));
    EXPECT_EQ(integer_statement(second_reader), 7);
}

// The exact report of a failed input statement, as a pattern over standard error.
std::string report_of(std::string_view message) {
    return "\\? FORTRAN Runtime Error:\n\\? " + std::string(message) +
           "\n\\? READ\\(UNIT=\\*,\\.\\.\\.\n$";
}
const std::string illegal_character_report = report_of("Illegal character in numeric input");
const std::string end_of_input_report = report_of("Attempt to read past end of file");

// Each line, read by `statement`, ends the program with the report of an
// illegal character.
void expect_illegal_character_report(std::initializer_list<std::string_view> lines,
                                     void (*statement)(ConsoleReader& reader)) {
    for (const std::string_view line : lines) {
        SCOPED_TRACE(::testing::PrintToString(std::string(line)));
        script_input(std::string(line));
        EXPECT_EXIT(
            {
                ConsoleReader reader(scripted_read);
                statement(reader);
            },
            ::testing::ExitedWithCode(255), "^" + illegal_character_report);
    }
}

TEST(ConsoleReaderDeathTest, AnIllegalCharacterInAnIntegerEndsTheProgram) {
    expect_illegal_character_report({"3.5\n", "1e2\n", "7.\n", "abc\n", "'7'\n", "*7\n", "7x\n",
                                     "+-5\n", "1-2\n", "7!\n", "\x1A\n", "  3;5\n", "2*x\n"},
                                    [](ConsoleReader& reader) { integer_statement(reader); });
}

TEST(ConsoleReaderDeathTest, AnIllegalCharacterInARealEndsTheProgram) {
    expect_illegal_character_report(
        {"1q2\n", "abc\n", "1i\n", "+-i\n", "'1'\n", "*7\n", "1;5\n", "1!\n", "x,1\n"},
        [](ConsoleReader& reader) { real_statement(reader); });
}

TEST(ConsoleReaderDeathTest, TheEndOfInputEndsTheProgram) {
    const struct {
        std::string_view lines;
        void (*statement)(ConsoleReader&);
    } cases[] = {
        {"", [](ConsoleReader& reader) { integer_statement(reader); }},
        {"\n  \n", [](ConsoleReader& reader) { integer_statement(reader); }},
        {"5", [](ConsoleReader& reader) { integer_statement(reader); }},  // no line feed
        {"5\r", [](ConsoleReader& reader) { integer_statement(reader); }},
        {"2*\n", [](ConsoleReader& reader) { real_statement(reader); }},
        {"1 2 3", [](ConsoleReader& reader) { three_real_statement(reader); }},
        {"", statement_without_items},
        {"abc", statement_without_items},
        {"\n",
         [](ConsoleReader& reader) {
             statement_without_items(reader);
             statement_without_items(reader);
         }},
    };
    for (const auto& c : cases) {
        for (const std::size_t read_size : read_sizes) {
            SCOPED_TRACE(::testing::Message() << ::testing::PrintToString(std::string(c.lines))
                                              << " in reads of " << read_size);
            script_input(std::string(c.lines), read_size);
            input.at_end_of_input = let_the_input_end;
            EXPECT_EXIT(
                {
                    ConsoleReader reader(scripted_read);
                    c.statement(reader);
                },
                ::testing::ExitedWithCode(255), "^" + end_of_input_report);
        }
    }
}

// The targets of the statement below, where the end of input can show them.
Reals3 failing_statement_targets = kept_reals;

void show_failing_statement_targets() {
    std::fprintf(stderr, "x=%g y=%g z=%g\n", double{failing_statement_targets[0]},
                 double{failing_statement_targets[1]}, double{failing_statement_targets[2]});
}

TEST(ConsoleReaderDeathTest, ValuesStoredBeforeTheEndOfInputAreKept) {
    // When input ends while z is sought, x and y already hold their values and
    // z still holds its old one.
    script_input("1 2\n");
    input.at_end_of_input = show_failing_statement_targets;
    EXPECT_EXIT(
        {
            ConsoleReader reader(scripted_read);
            read_three_reals(reader, failing_statement_targets);
        },
        ::testing::ExitedWithCode(255), "^x=1 y=2 z=-3\n" + end_of_input_report);
}

}  // namespace
}  // namespace console_io
