/*
 * Checks the exact bytes that output statements produce, from one number field through whole
 * records to a sink that fails. Two helpers append a field to a fresh ByteBuffer, while the
 * fixture's tests send items through a ConsoleWriter into a capturing sink that records the bytes
 * and the size of the writes in Captured. That state outlives a writer, so it is reset before a
 * fixture test and between the rows of a table. The failing sinks return an errno value instead of
 * zero, and death tests check in a child process that this ends the program with a report and
 * status 255.
 */
#include "console_io/console_writer.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "capturing_sink.hpp"
#include "console_io/operating_system.hpp"
#include "value_bits.hpp"

namespace console_io {
namespace {

using test_support::single_with_bits;

class ConsoleWriterTest : public ::testing::Test {
  protected:
    // Captured is shared by the tests, so bytes left by an earlier one would otherwise be counted
    // here.
    void SetUp() override { Captured::reset(); }
    ConsoleWriter writer_{capturing_sink};
};

std::string real_field(float value) {
    ByteBuffer record(StatementKind::output);
    append_real_field(record, value);
    return std::string(record.view());
}

std::string integer_field(std::int32_t value) {
    ByteBuffer record(StatementKind::output);
    append_integer_field(record, value);
    return std::string(record.view());
}

// ---------------------------------------------------------------------------
// The free-form fields.

struct IntegerCase {
    std::int32_t value;
    // The expected text includes the field's own leading blanks but not the blank that starts a
    // record.
    const char* field;
};

class FreeFormFieldInteger : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(FreeFormFieldInteger, HasItsPrefixAndNoWidth) {
    EXPECT_EQ(integer_field(GetParam().value), GetParam().field);
}

// A value that is not negative gets two blanks, a negative one gets a blank and its minus sign,
// and the width grows with the digits. The smallest integer is included because its magnitude,
// 2147483648, does not fit in 32 signed bits.
INSTANTIATE_TEST_SUITE_P(
    FreeFormFieldTable, FreeFormFieldInteger,
    ::testing::Values(IntegerCase{0, "  0"}, IntegerCase{1, "  1"}, IntegerCase{7, "  7"},
                      IntegerCase{12, "  12"}, IntegerCase{-5, " -5"}, IntegerCase{-1, " -1"},
                      IntegerCase{100, "  100"}, IntegerCase{2147483647, "  2147483647"},
                      IntegerCase{std::numeric_limits<std::int32_t>::min(), " -2147483648"}));

struct RealCase {
    float value;
    const char* field;
};

class FreeFormFieldReal : public ::testing::TestWithParam<RealCase> {};

TEST_P(FreeFormFieldReal, HasTheFixedOrExponentForm) {
    EXPECT_EQ(real_field(GetParam().value), GetParam().field) << "value " << GetParam().value;
}

constexpr float infinity = std::numeric_limits<float>::infinity();

// The fixed form shows six significant digits, so 123456.7 becomes 123457 with a bare point.
// 1234567 has too many integer digits and 0.05 is below a tenth, so both take the exponent form
// with six decimals. Zero is fixed, and a negative zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    FreeFormFieldForms, FreeFormFieldReal,
    ::testing::Values(RealCase{0.0f, "  0.000000"}, RealCase{-0.0f, "  0.000000"},
                      RealCase{1.5f, "  1.50000"}, RealCase{-0.25f, " -0.250000"},
                      RealCase{100.0f, "  100.000"}, RealCase{123456.7f, "  123457."},
                      RealCase{1234567.0f, "  1.234567E+06"}, RealCase{0.05f, "  5.000000E-02"},
                      RealCase{1.0e-7f, "  1.000000E-07"}, RealCase{3.4e38f, "  3.400000E+38"},
                      RealCase{infinity, "  INF"}, RealCase{-infinity, " -INF"},
                      RealCase{single_with_bits(0x7FC00000u), "  NaN"},
                      RealCase{single_with_bits(0x7FFFFFFFu), "  NaN"}));

// These values lie where the form, the number of decimals or the sign could change, together with
// the largest, smallest normal and smallest subnormal singles. 999999.375 still rounds down to six
// digits, while the half in 999999.5 rounds up.
INSTANTIATE_TEST_SUITE_P(
    FreeFormFieldEdgeCases, FreeFormFieldReal,
    ::testing::Values(
        // A NaN with the sign bit set keeps its minus sign.
        RealCase{single_with_bits(0xFFFFFFFFu), " -NaN"},
        RealCase{single_with_bits(0xFFC00000u), " -NaN"}, RealCase{-0.05f, " -5.000000E-02"},
        RealCase{-1.0e-7f, " -1.000000E-07"}, RealCase{1.0f, "  1.00000"},
        RealCase{-1.0f, " -1.00000"}, RealCase{0.1f, "  0.100000"}, RealCase{0.5f, "  0.500000"},
        RealCase{7.0f, "  7.00000"}, RealCase{12.5f, "  12.5000"},
        // 9.999999 is stored as 9.99999905: the rounding to 5 decimals carries
        // into a second integer digit, so 4 decimals are shown.
        RealCase{9.999999f, "  10.0000"}, RealCase{-9.999999f, " -10.0000"},
        RealCase{999999.0f, "  999999."}, RealCase{999999.375f, "  999999."},
        // The rounding to 0 decimals carries into a seventh integer digit, one
        // more than the fixed form's six: the rounded value 1000000 is shown in
        // exponent form.
        RealCase{999999.5f, "  1.000000E+06"}, RealCase{999999.9375f, "  1.000000E+06"},
        RealCase{-999999.5f, " -1.000000E+06"}, RealCase{-999999.9375f, " -1.000000E+06"},
        RealCase{1000000.0f, "  1.000000E+06"}, RealCase{-1234567.0f, " -1.234567E+06"},
        RealCase{std::numeric_limits<float>::max(), "  3.402823E+38"},
        RealCase{-std::numeric_limits<float>::max(), " -3.402823E+38"},
        RealCase{std::numeric_limits<float>::denorm_min(), "  1.401298E-45"},
        RealCase{std::numeric_limits<float>::min(), "  1.175494E-38"},
        RealCase{3.14159265f, "  3.14159"}, RealCase{1.0f / 3.0f, "  0.333333"},
        // Just below a tenth the form is decided by the rounding to 7 decimals:
        // 0.0999999940 rounds to 0.1000000 and takes the fixed form, while
        // 0.0999999344 stays below a tenth and takes the exponent form.
        RealCase{single_with_bits(0x3DCCCCCCu), "  0.100000"},
        RealCase{single_with_bits(0x3DCCCCC4u), "  9.999993E-02"}));

// ---------------------------------------------------------------------------
// Free-form records.

TEST_F(ConsoleWriterTest, AStatementWithoutItemsWritesBlankCarriageReturnLineFeed) {
    writer_.write_record({});
    EXPECT_EQ(Captured::bytes, std::string(" \r\n"));
    // Blank, CR and LF arrive together in one write of 3 bytes, not as separate pieces.
    EXPECT_EQ(Captured::write_sizes, std::vector<std::size_t>{3});
}

struct LineCase {
    std::vector<OutputItem> items;
    std::string line;
    // Counted separately from the line and without CR LF, so that a lost or doubled blank in the
    // expected text itself is noticed.
    std::size_t length;
};

TEST_F(ConsoleWriterTest, WritesTheLinesOfTheTwoPrograms) {
    const float accuracy = 1.0e-7f;
    // The last two rows differ only by a blank at the end of the first text. It is kept and adds
    // to the two blanks of the number's field, so the length goes from 62 to 63.
    const std::vector<LineCase> cases = {
        {{}, " ", 1},
        {{std::string_view("WELCOME TO THE 2D PLANAR L2 WEISZFELD SOLVER.")},
         " WELCOME TO THE 2D PLANAR L2 WEISZFELD SOLVER.",
         46},
        {{std::string_view("DEMAND POINT"), std::int32_t{1}}, " DEMAND POINT  1", 16},
        {{std::string_view("Enter X value for number"), std::int32_t{12},
          std::string_view("demand point")},
         " Enter X value for number  12 demand point",
         42},
        {{std::string_view("Problem converged in"), std::int32_t{7},
          std::string_view("iterations.")},
         " Problem converged in  7 iterations.",
         36},
        {{std::string_view("This solution is accurate to"), accuracy,
          std::string_view("in each direction.")},
         " This solution is accurate to  1.000000E-07 in each direction.",
         62},
        {{std::string_view("This solution is accurate to "), accuracy,
          std::string_view("in each direction.")},
         " This solution is accurate to   1.000000E-07 in each direction.",
         63},
    };
    for (const LineCase& c : cases) {
        // SetUp runs once for the whole test, so each row has to clear the bytes of the row before
        // it.
        Captured::reset();
        writer_.write_record(c.items);
        EXPECT_EQ(c.line.size(), c.length);
        EXPECT_EQ(Captured::bytes, c.line + "\r\n");
        EXPECT_EQ(Captured::write_sizes, std::vector<std::size_t>{c.length + 2});
    }
}

TEST_F(ConsoleWriterTest, JoinsTextsAndSeparatesATextAfterANumberByOneBlank) {
    using sv = std::string_view;
    // The extra blank depends on the pair of neighbours: it comes only when a text follows a
    // number. Two numbers are parted by their own prefixes alone, so 1, -2, 0.5 take 1 + 3 + 3 +
    // 10 = 17 bytes, counting the record's first blank.
    const std::vector<LineCase> cases = {
        {{sv("AB"), sv("CD")}, " ABCD", 5},
        {{sv("A"), sv(""), sv("B")}, " AB", 3},
        {{std::int32_t{5}, sv("X")}, "   5 X", 6},
        {{std::int32_t{-5}, sv("X")}, "  -5 X", 6},
        {{1.5f, sv("X")}, "   1.50000 X", 12},
        {{sv("X"), std::int32_t{-5}}, " X -5", 5},
        {{sv("X"), std::int32_t{0}}, " X  0", 5},
        {{std::int32_t{1}, std::int32_t{-2}, 0.5f}, "   1 -2  0.500000", 17},
        {{sv("X"), -0.0f, sv("Y"), sv("Z")}, " X  0.000000 YZ", 15},
        // An empty text after a number still gets the blank.
        {{std::int32_t{3}, sv("")}, "   3 ", 5},
        {{sv("  two leading, two trailing  ")}, "   two leading, two trailing  ", 30},
    };
    for (const LineCase& c : cases) {
        Captured::reset();
        writer_.write_record(c.items);
        EXPECT_EQ(c.line.size(), c.length);
        EXPECT_EQ(Captured::bytes, c.line + "\r\n");
    }
}

TEST_F(ConsoleWriterTest, WritesEveryByteOfATextVerbatim) {
    // The explicit length is needed because the literal holds a zero byte, at which a plain
    // conversion would stop after the a. Ten bytes also take in the terminating zero after the z.
    const std::string bytes("a\0b\r\n\t\xff\x80z", 10);
    writer_.write_record({std::string_view(bytes)});
    EXPECT_EQ(Captured::bytes, " " + bytes + "\r\n");
}

TEST_F(ConsoleWriterTest, DeliversEachRecordBeforeTheStatementReturns) {
    // There is no reset between the three statements, so the bytes add up. Checking after each
    // call would show a record held back until a later one.
    writer_.write_record({std::string_view("first")});
    EXPECT_EQ(Captured::bytes, " first\r\n");
    writer_.write_record({std::string_view("second"), std::int32_t{2}});
    EXPECT_EQ(Captured::bytes, " first\r\n second  2\r\n");
    writer_.write_record({});
    EXPECT_EQ(Captured::bytes, " first\r\n second  2\r\n \r\n");
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(Captured::write_sizes, (std::vector<std::size_t>{8, 12, 3}));
}

// The record with the text of `length` bytes: blank, text, CR LF.
std::string text_of_length(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        // The letters repeat every 26 bytes, which does not divide 256, so swapped or repeated
        // full writes of a long text would change the result.
        text += static_cast<char>('A' + i % 26);
    }
    return text;
}

TEST_F(ConsoleWriterTest, ARecordLongerThanTheChannelArrivesWholeAndInOrderInWritesOfAtMost256) {
    struct SizeCase {
        std::size_t record_length;  // including CR LF
        std::vector<std::size_t> writes;
    };
    // The split ignores what the bytes mean: in a record of 257 bytes the CR fills the first write
    // and the LF travels alone in the second. The empty list for 20000 leaves that row to the
    // general checks below.
    const SizeCase cases[] = {
        {255, {255}},         {256, {256}},          {257, {256, 1}}, {512, {256, 256}},
        {513, {256, 256, 1}}, {603, {256, 256, 91}}, {20000, {}},
    };
    for (const SizeCase& c : cases) {
        Captured::reset();
        // The blank, CR and LF take 3 bytes of the record, so a record of 255 needs a text of 252.
        const std::string text = text_of_length(c.record_length - 3);
        writer_.write_record({std::string_view(text)});
        EXPECT_EQ(Captured::bytes, " " + text + "\r\n") << c.record_length;
        if (!c.writes.empty()) {
            EXPECT_EQ(Captured::write_sizes, c.writes) << c.record_length;
        }
        std::size_t total = 0;
        for (const std::size_t size : Captured::write_sizes) {
            EXPECT_GE(size, 1u);
            EXPECT_LE(size, 256u);
            total += size;
        }
        EXPECT_EQ(total, c.record_length);
        // Every write but the last is a full channel.
        for (std::size_t i = 0; i + 1 < Captured::write_sizes.size(); ++i) {
            EXPECT_EQ(Captured::write_sizes[i], 256u);
        }
    }
}

TEST_F(ConsoleWriterTest, ALongRecordOfNumbersKeepsItsOrder) {
    std::vector<OutputItem> items;
    std::string expected = " ";
    for (std::int32_t i = 0; i < 200; ++i) {
        items.emplace_back(i - 100);
        // Only the prefix is chosen here, since to_string supplies the minus sign itself.
        expected += (i - 100 < 0 ? " " : "  ") + std::to_string(i - 100);
    }
    writer_.write_record(items);
    EXPECT_EQ(Captured::bytes, expected + "\r\n");
    // The 200 fields with the first blank and CR LF make 785 bytes, well over the 256 of one
    // write, so the order is checked across write boundaries.
    EXPECT_GT(Captured::write_sizes.size(), 1u);
}

TEST(ConsoleWriter, TheStandardWriterWritesToStandardOutput) {
    // This writer does not use the capturing sink, so the test redirects standard output before
    // the first record and reads it back after the last.
    ConsoleWriter& writer = standard_console_writer();
    ::testing::internal::CaptureStdout();
    writer.write_record({std::string_view("to standard output"), std::int32_t{-1}});
    writer.write_record({});
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), " to standard output -1\r\n \r\n");
}

// ---------------------------------------------------------------------------
// A failing write.

std::string system_error_report(std::int32_t code) {
    // The message text comes from strerror because its wording depends on the platform.
    return std::string("? System Error:\n? ") + std::strerror(code) + "\n? WRITE(UNIT=*,...\n";
}

std::int32_t failing_sink(std::string_view) {
    return EPIPE;
}

// Tells on standard error of every write it is asked for; the second fails.
std::int32_t second_write_fails_sink(std::string_view bytes) {
    // The count lasts from one call to the next, which lets a single record meet a first write
    // that succeeds and a second that fails.
    static int calls = 0;
    os::write_standard_error("write " + std::to_string(bytes.size()) + "\n");
    return ++calls == 2 ? EIO : 0;
}

TEST(ConsoleWriterDeathTest, AFailingWriteGivesTheSystemErrorReportAndStatus255) {
    // In this style the child process starts the test program afresh and runs only this test, so
    // it inherits no state from tests run earlier.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Eq compares all of the child's standard error, so a second report or any other output would
    // fail the test too.
    EXPECT_EXIT(
        {
            ConsoleWriter writer(failing_sink);
            writer.write_record({std::string_view("Enter X value for number"), std::int32_t{1}});
        },
        ::testing::ExitedWithCode(255), ::testing::Eq(system_error_report(EPIPE)));
}

TEST(ConsoleWriterDeathTest, AFailingWriteOfAFixedFieldRecordIsReportedAsAWrite) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Declared outside EXPECT_EXIT because the comma between the template arguments would split
    // the macro's arguments.
    static constexpr std::array<FormatElement, 1> one_field = {FixedField{12, 8}};
    EXPECT_EXIT(
        {
            ConsoleWriter writer(failing_sink);
            writer.write_fixed(FixedFieldFormat{one_field}, {1.5f});
        },
        ::testing::ExitedWithCode(255), ::testing::Eq(system_error_report(EPIPE)));
}

TEST(ConsoleWriterDeathTest, TheFailedPartOfARecordIsNotWrittenAgainAndNothingFollowsIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With its blank and CR LF the record has 603 bytes, which would go out as 256, 256 and 91.
    // The second write fails, so the expected output has two write lines, then the report: no
    // retry, no write of 91, and nothing from the second record.
    const std::string text = text_of_length(600);
    EXPECT_EXIT(
        {
            ConsoleWriter writer(second_write_fails_sink);
            writer.write_record({std::string_view(text)});
            writer.write_record({std::string_view("never")});
        },
        ::testing::ExitedWithCode(255),
        ::testing::Eq("write 256\nwrite 256\n" + system_error_report(EIO)));
}

}  // namespace
}  // namespace console_io
