// The fixed-field layouts of the two programs' solution lines: every
// coordinate in a field of 12 characters with 8 decimals, the fields
// separated by commas.
#pragma once

#include <array>

#include "console_io/fixed_field_format.hpp"

namespace solver {

inline constexpr console_io::FixedField coordinate_field{12, 8};

inline constexpr std::array<console_io::FormatElement, 3> planar_solution_elements = {
    coordinate_field,
    console_io::LiteralText{","},
    coordinate_field,
};
inline constexpr std::array<console_io::FormatElement, 5> spatial_solution_elements = {
    coordinate_field, console_io::LiteralText{","}, coordinate_field, console_io::LiteralText{","},
    coordinate_field,
};

// (f12.8,',',f12.8): x and y.
inline constexpr console_io::FixedFieldFormat planar_solution_format{planar_solution_elements};
// (f12.8,',',f12.8,',',f12.8): x, y and z.
inline constexpr console_io::FixedFieldFormat spatial_solution_format{spatial_solution_elements};

}  // namespace solver
