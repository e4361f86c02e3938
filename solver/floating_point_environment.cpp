#include "solver/floating_point_environment.hpp"

#include <cfenv>

namespace solver {

void establish_floating_point_environment() {
    // The default environment masks every exception and, on the SSE and ARM
    // units, keeps subnormals; the rounding mode is then set explicitly.
    // WebAssembly has this environment alone: it always rounds to nearest,
    // never traps and keeps subnormals, and its C library's calls change
    // nothing.
    std::fesetenv(FE_DFL_ENV);
    std::fesetround(FE_TONEAREST);
}

}  // namespace solver
