// The two programs' solution lines, as the console writer lays them out.
#include "solver/solution_formats.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "capturing_sink.hpp"
#include "console_io/console_writer.hpp"
#include "value_bits.hpp"

namespace solver {
namespace {

using test_support::single_with_bits;

using console_io::Captured;
using console_io::capturing_sink;
using console_io::FixedField;
using console_io::FixedFieldFormat;
using console_io::FormatElement;
using console_io::LiteralText;

constexpr float infinity = std::numeric_limits<float>::infinity();

// The element list as text, to compare with the expected elements.
std::string describe(const FixedFieldFormat& format) {
    std::string description;
    for (const FormatElement& element : format.elements()) {
        // An element that holds no FixedField has to hold a LiteralText, since std::get throws on
        // any other alternative. Each piece ends in a blank, so the expected lists end in one too.
        if (const auto* field = std::get_if<FixedField>(&element)) {
            description +=
                "F" + std::to_string(field->width) + "." + std::to_string(field->decimals) + " ";
        } else {
            description += "L[" + std::string(std::get<LiteralText>(element).bytes) + "] ";
        }
    }
    return description;
}

TEST(SolutionFormats, AreTheirElementLists) {
    EXPECT_EQ(describe(planar_solution_format), "F12.8 L[,] F12.8 ");
    EXPECT_EQ(describe(spatial_solution_format), "F12.8 L[,] F12.8 L[,] F12.8 ");
}

// The sink writes into static members of Captured, which outlive a test, so each test starts by
// clearing them.
class SolutionLine : public ::testing::Test {
  protected:
    void SetUp() override { Captured::reset(); }
    console_io::ConsoleWriter writer_{capturing_sink};
};

TEST_F(SolutionLine, WritesTheWholePlanarAndSpatialLines) {
    writer_.write_fixed(planar_solution_format, {1.5f, -0.25f});
    EXPECT_EQ(Captured::bytes, "  1.50000000, -0.25000000\r\n");
    Captured::reset();
    // With eight decimals 12345.678 needs 14 characters, more than the field's 12, so the field is
    // filled with asterisks. The line still has 12 + 1 + 12 + 1 + 12 characters and CR LF, and all
    // 40 bytes reach the sink in one write.
    writer_.write_fixed(spatial_solution_format, {1.5f, -0.25f, 12345.678f});
    EXPECT_EQ(Captured::bytes, "  1.50000000, -0.25000000,************\r\n");
    EXPECT_EQ(Captured::write_sizes, std::vector<std::size_t>{40});
}

TEST_F(SolutionLine, HasNoLeadingBlank) {
    // Three digits, the point and eight decimals fill the field exactly. The nearest single is
    // about 123.45677948, yet the digits after 123.4568 are written as zeros.
    const std::array<float, 2> values = {123.45678f, 1.5f};
    writer_.write_fixed(planar_solution_format, values);
    EXPECT_EQ(Captured::bytes, "123.45680000,  1.50000000\r\n");
}

TEST_F(SolutionLine, EveryLineHasTheSameLength) {
    // 999.99994 just fits in 12 characters, while 1000 and -100 need 13. At eight decimals -6.0e-9
    // rounds to one unit in the last place and -4.0e-9 to zero.
    const float values[] = {0.0f,       -0.0f,    1.0f / 3.0f, -45.678901f,
                            999.99994f, 1000.0f,  -100.0f,     -6.0e-9f,
                            -4.0e-9f,   infinity, -infinity,   single_with_bits(0xFFFFFFFFu),
                            3.4e38f};
    for (const float x : values) {
        for (const float y : values) {
            Captured::reset();
            writer_.write_fixed(planar_solution_format, {x, y});
            // The length is asserted first because substr throws when its start lies beyond the
            // end. The fields take offsets 0 to 11 and 13 to 24, which puts the comma at 12 and CR
            // LF at 25.
            ASSERT_EQ(Captured::bytes.size(), 27u) << Captured::bytes;
            EXPECT_EQ(Captured::bytes.substr(12, 1), ",");
            EXPECT_EQ(Captured::bytes.substr(25), "\r\n");
            Captured::reset();
            writer_.write_fixed(spatial_solution_format, {y, x, y});
            ASSERT_EQ(Captured::bytes.size(), 40u) << Captured::bytes;
            EXPECT_EQ(Captured::bytes.substr(12, 1), ",");
            EXPECT_EQ(Captured::bytes.substr(25, 1), ",");
            EXPECT_EQ(Captured::bytes.substr(38), "\r\n");
        }
    }
}

TEST_F(SolutionLine, OneOverflowingCoordinateDoesNotDisturbTheOthers) {
    // 1000 needs 13 characters and overflows, negative zero loses its sign, and -99.99999200 takes
    // exactly 12.
    writer_.write_fixed(spatial_solution_format, {1000.0f, -0.0f, -99.999992f});
    EXPECT_EQ(Captured::bytes, "************,  0.00000000,-99.99999200\r\n");
}

}  // namespace
}  // namespace solver
