/*
 * Checks the text of fixed-point fields at two levels. The table tests and the width sweep append
 * one value to a fresh buffer and compare or measure the resulting characters. The statement tests
 * instead send whole formats through a writer into a capturing sink, then look at the bytes
 * received and at how they were split into writes. That capture is state shared by all the
 * statement tests, so it is cleared before each of them, and again within a test that wants to see
 * one record alone.
 */
#include "console_io/fixed_field_format.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "console_io/console_writer.hpp"

#include "capturing_sink.hpp"
#include "value_bits.hpp"

namespace console_io {
namespace {

using test_support::single_with_bits;

// Formats one value by itself, with no writer or sink involved, so a failure in the tables points
// at the field's layout and not at how records are sent.
std::string fixed_field(float value, FixedField field) {
    ByteBuffer record(StatementKind::output);
    append_fixed_field(record, value, field);
    // The bytes are copied into a string because the buffer behind the view is destroyed on
    // return.
    return std::string(record.view());
}

constexpr float infinity = std::numeric_limits<float>::infinity();

// ---------------------------------------------------------------------------
// The fixed-point field.

struct FieldCase {
    float value;
    const char* field;
};

// With 8 decimals and the point, a width of 12 leaves three positions in front of the point, and a
// minus sign uses up one of them.
class FixedField12Dot8 : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FixedField12Dot8, PlacesTheDigits) {
    const std::string field = fixed_field(GetParam().value, FixedField{12, 8});
    EXPECT_EQ(field, GetParam().field) << "value " << GetParam().value;
    // The comparison above would still pass if a table entry and the output were both a character
    // short; this check ties both to the width.
    EXPECT_EQ(field.size(), 12u);
}

// A number too wide for the field becomes asterisks throughout: 1000 needs four positions before
// the point, and so does -100 with its sign. The sign is dropped when the rounded digits are all
// zero: -4.0e-9 is less than half of the last place, 0.5e-8, and gives 0.00000000, while -6.0e-9
// rounds to -0.00000001.
INSTANTIATE_TEST_SUITE_P(
    FixedFieldLayouts, FixedField12Dot8,
    ::testing::Values(FieldCase{1.5f, "  1.50000000"}, FieldCase{-0.25f, " -0.25000000"},
                      FieldCase{0.0f, "  0.00000000"}, FieldCase{-0.0f, "  0.00000000"},
                      FieldCase{7.0f, "  7.00000000"}, FieldCase{1.0f / 3.0f, "  0.33333334"},
                      FieldCase{12.345678f, " 12.34568000"}, FieldCase{-45.678901f, "-45.67890100"},
                      FieldCase{123.45678f, "123.45680000"}, FieldCase{999.99994f, "999.99993000"},
                      FieldCase{1000.0f, "************"}, FieldCase{1234.5678f, "************"},
                      FieldCase{12345.678f, "************"}, FieldCase{-99.999992f, "-99.99999200"},
                      FieldCase{-100.0f, "************"}, FieldCase{6.0e-9f, "  0.00000001"},
                      FieldCase{-6.0e-9f, " -0.00000001"}, FieldCase{-4.0e-9f, "  0.00000000"},
                      FieldCase{1.0e-5f, "  0.00001000"}, FieldCase{infinity, "         INF"},
                      FieldCase{-infinity, "        -INF"},
                      FieldCase{single_with_bits(0x7FC00000u), "         NaN"}));

// A second set for the same suite needs its own prefix, since the prefix is part of each test's
// name. The expected digits are not those of printf's %.8f: 2.0f / 3.0f is stored as about
// 0.666666687, which printf would show as 0.66666669, but the field holds 0.66666670.
INSTANTIATE_TEST_SUITE_P(FixedFieldEdgeCases, FixedField12Dot8,
                         ::testing::Values(
                             // The minus sign of a NaN with its sign bit set is kept, as for INF.
                             FieldCase{single_with_bits(0xFFFFFFFFu), "        -NaN"},
                             FieldCase{single_with_bits(0x7FFFFFFFu), "         NaN"},
                             // 8 decimals: the 8th digit both shows and rounds.
                             FieldCase{3.14159265f, "  3.14159300"},
                             FieldCase{2.0f / 3.0f, "  0.66666670"},
                             FieldCase{0.1f, "  0.10000000"}, FieldCase{-1.0f, " -1.00000000"},
                             FieldCase{1.0e-9f, "  0.00000000"},
                             FieldCase{-1.0e-9f, "  0.00000000"},
                             FieldCase{std::numeric_limits<float>::denorm_min(), "  0.00000000"},
                             FieldCase{-std::numeric_limits<float>::denorm_min(), "  0.00000000"},
                             FieldCase{-99.99999f, "-99.99999200"},
                             FieldCase{99.0f, " 99.00000000"}, FieldCase{-9.5f, " -9.50000000"},
                             FieldCase{std::numeric_limits<float>::max(), "************"},
                             FieldCase{-std::numeric_limits<float>::max(), "************"}));

// Carries the layout with each case, so that one table can mix widths and decimals.
struct WidthCase {
    float value;
    FixedField layout;
    const char* field;
};

class FixedFieldOtherWidths : public ::testing::TestWithParam<WidthCase> {};

TEST_P(FixedFieldOtherWidths, FollowTheSameRules) {
    const WidthCase& c = GetParam();
    EXPECT_EQ(fixed_field(c.value, c.layout), c.field)
        << "value " << c.value << " f" << c.layout.width << "." << c.layout.decimals;
}

// Whether a number fits is decided after rounding. In f4.1, 9.96 becomes 10.0 and just fits, while
// -9.96 would need the five characters of -10.0 and gives asterisks. A tie goes away from zero:
// 0.125 is exact in binary and gives 0.13, where ties to even would give 0.12. But 0.005f is
// stored slightly below 0.005, so it is no tie and gives 0.00. At the wide end, 1.0e14f fills all
// 17 characters with 15 digits, the point and one decimal; 1.0e15f needs 18.
INSTANTIATE_TEST_SUITE_P(
    FixedFieldSmallestAndLargest, FixedFieldOtherWidths,
    ::testing::Values(
        // w = d + 3: a negative value has one position in front of the point.
        WidthCase{9.96f, {4, 1}, "10.0"}, WidthCase{-9.96f, {4, 1}, "****"},
        WidthCase{-0.06f, {4, 1}, "-0.1"}, WidthCase{-0.04f, {4, 1}, " 0.0"},
        WidthCase{-0.0f, {4, 1}, " 0.0"}, WidthCase{-5.0f, {4, 1}, "-5.0"},
        WidthCase{100.0f, {4, 1}, "****"}, WidthCase{-infinity, {4, 1}, "-INF"},
        WidthCase{single_with_bits(0xFFC00000u), {4, 1}, "-NaN"},
        WidthCase{infinity, {4, 1}, " INF"}, WidthCase{0.5f, {4, 1}, " 0.5"},
        WidthCase{0.125f, {5, 2}, " 0.13"}, WidthCase{0.005f, {5, 2}, " 0.00"},
        WidthCase{-0.375f, {5, 2}, "-0.38"},
        // w = 17: places past the 8 generated digits are zeros.
        WidthCase{1.0f / 3.0f, {17, 14}, " 0.33333334000000"},
        WidthCase{-1.0f / 3.0f, {17, 14}, "-0.33333334000000"},
        WidthCase{12345.678f, {17, 8}, "   12345.68000000"},
        WidthCase{1.0e14f, {17, 1}, "100000000000000.0"},
        WidthCase{1.0e15f, {17, 1}, "*****************"},
        WidthCase{-1.0e13f, {17, 1}, "-10000000000000.0"},
        WidthCase{-1.0e14f, {17, 1}, "*****************"},
        WidthCase{infinity, {17, 2}, "              INF"},
        WidthCase{1.0e-12f, {17, 13}, "  0.0000000000010"}, WidthCase{2.5f, {8, 1}, "     2.5"},
        WidthCase{-99.96f, {5, 1}, "*****"}, WidthCase{-9.96f, {5, 1}, "-10.0"},
        WidthCase{99.96f, {5, 1}, "100.0"}, WidthCase{1.0e-5f, {10, 6}, "  0.000010"}));

// Checks length alone, over numbers that fit, numbers that overflow, infinities and NaNs, so the
// values need no expected text for each layout.
TEST(FixedField, IsAlwaysExactlyWCharacters) {
    const float values[] = {0.0f,
                            -0.0f,
                            1.5f,
                            -0.25f,
                            1.0e-9f,
                            -1.0e-9f,
                            6.0e-9f,
                            -6.0e-9f,
                            0.999f,
                            -0.999f,
                            9.99999f,
                            -9.99999f,
                            99.5f,
                            -99.5f,
                            999.9999f,
                            1000.0f,
                            -100.0f,
                            123456.7f,
                            1.0e10f,
                            -1.0e10f,
                            3.4e38f,
                            infinity,
                            -infinity,
                            single_with_bits(0x7FC00000u),
                            single_with_bits(0xFFC00000u),
                            1.0e-30f};
    for (std::int32_t decimals = 1; decimals <= 14; ++decimals) {
        // The narrowest width is three more than the decimals, which leaves room for a sign, one
        // digit and the point. With 14 decimals that is already 17, so the last round tries a
        // single width.
        for (std::int32_t width = decimals + 3; width <= 17; ++width) {
            for (const float value : values) {
                const std::string field = fixed_field(value, FixedField{width, decimals});
                EXPECT_EQ(field.size(), static_cast<std::size_t>(width))
                    << "value " << value << " f" << width << "." << decimals << " [" << field
                    << "]";
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The fixed-field statement.

class FixedFieldStatement : public ::testing::Test {
  protected:
    // The capture outlives the fixture object, so without this a test would also see the bytes of
    // the one before it.
    void SetUp() override { Captured::reset(); }
    // GoogleTest builds a new fixture for each test, so each starts with a writer that has written
    // nothing.
    ConsoleWriter writer_{capturing_sink};
};

// Literals are copied byte for byte, apostrophes and all, and each field takes
// the next value; a format without elements is an empty record.
TEST_F(FixedFieldStatement, WritesAnyElementList) {
    static constexpr std::array<FormatElement, 4> elements = {
        LiteralText{"x="}, FixedField{7, 2}, LiteralText{"it's"}, FixedField{17, 14}};
    writer_.write_fixed(FixedFieldFormat{elements}, {-2.5f, 1.0f / 3.0f});
    EXPECT_EQ(Captured::bytes, "x=  -2.50it's 0.33333334000000\r\n");
    // Captured bytes accumulate from one statement to the next, so the first record is cleared
    // before the empty one is checked.
    Captured::reset();
    writer_.write_fixed(FixedFieldFormat{std::span<const FormatElement>{}}, {});
    EXPECT_EQ(Captured::bytes, "\r\n");
}

// One record of this format is 27 bytes: two fields of 12, the comma, and the two bytes of the
// line ending.
constexpr std::array<FormatElement, 3> two_fields = {FixedField{12, 8}, LiteralText{","},
                                                     FixedField{12, 8}};

// The free-form records begin with a space and the fixed one does not. Placing it between two of
// them shows that neither kind changes the start of the next.
TEST_F(FixedFieldStatement, FollowsAFreeFormRecordWithoutCarryingAnythingOver) {
    writer_.write_record({std::string_view("Solution x,y coordinates are:")});
    writer_.write_fixed(FixedFieldFormat{two_fields}, {-6.0e-9f, 6.0e-9f});
    writer_.write_record({});
    EXPECT_EQ(Captured::bytes,
              " Solution x,y coordinates are:\r\n -0.00000001,  0.00000001\r\n \r\n");
    // Each record arrives as one write with its line ending included: 30 + 2, 25 + 2 and 1 + 2
    // bytes.
    EXPECT_EQ(Captured::write_sizes, (std::vector<std::size_t>{32, 27, 3}));
}

// Thirty fields of 12 characters, each with a semicolon, make 390 bytes, or 392 with the line
// ending. The first write takes 256 and the second the other 136. The cut comes 9 characters into
// the twentieth field, so the joined bytes also show that a field split between writes loses
// nothing.
TEST_F(FixedFieldStatement, ALongFormatGoesThroughTheChannelInPieces) {
    std::vector<FormatElement> elements;
    std::vector<float> values;
    std::string expected;
    for (int i = 0; i < 30; ++i) {
        elements.emplace_back(FixedField{12, 8});
        elements.emplace_back(LiteralText{";"});
        values.push_back(1.5f);
        expected += "  1.50000000;";
    }
    writer_.write_fixed(FixedFieldFormat{elements}, values);
    EXPECT_EQ(Captured::bytes, expected + "\r\n");
    EXPECT_EQ(Captured::write_sizes, (std::vector<std::size_t>{256, 136}));
}

// The comma after the first field is still written, because the record ends on reaching the second
// field and not when the values run out. The line ending follows as usual.
TEST_F(FixedFieldStatement, EndsTheRecordAtTheFirstFieldWithoutAValue) {
    const std::array<float, 1> one_value = {7.0f};
    writer_.write_fixed(FixedFieldFormat{two_fields}, one_value);
    EXPECT_EQ(Captured::bytes, "  7.00000000,\r\n");
}

}  // namespace
}  // namespace console_io
