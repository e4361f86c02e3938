#pragma once

namespace solver {

// Puts the floating-point unit into the state the programs compute in: round
// to nearest with ties to even, every exception masked (an overflow gives an
// infinity, an invalid operation a NaN, nothing traps), no flushing of
// subnormals. Doubles are evaluated in the target's native double unit.
void establish_floating_point_environment();

}  // namespace solver
