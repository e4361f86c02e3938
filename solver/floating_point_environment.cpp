#include "solver/floating_point_environment.hpp"

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace solver {

// Set on the processor's own control register, without the C library's
// <cfenv>, whose functions live in the mathematical library: the programs
// would load it at every start for these two calls alone.
void establish_floating_point_environment() {
#if defined(__x86_64__) || defined(__i386__)
    // The SSE unit, which computes every float and double (x86-64 has no
    // other, and 32-bit x86 builds with -mfpmath=sse): MXCSR with every
    // exception masked (bits 7 to 12), rounding to nearest (bits 13 and 14
    // clear), subnormals neither flushed to zero (bit 15) nor read as zero
    // (bit 6), and no exception flag raised: the register's value at reset.
    constexpr unsigned int sse_masked_to_nearest = 0x1F80;
    _mm_setcsr(sse_masked_to_nearest);
    // The x87 unit computes nothing here, but 32-bit x86 returns values
    // through it and the C library reads its rounding mode: its control word
    // with every exception masked (bits 0 to 5), double precision, a 53-bit
    // significand (bits 8 and 9 = 10), and rounding to nearest (bits 10 and
    // 11 clear).
    const std::uint16_t x87_masked_to_nearest = 0x027F;
    __asm__ volatile("fldcw %0" : : "m"(x87_masked_to_nearest));
#elif defined(__aarch64__)
    // FPCR 0: rounding to nearest (RMode, bits 22 and 23, clear), no
    // exception trapped (bits 8 to 15 clear), subnormals kept (FZ, bit 24,
    // clear) and NaNs passed on rather than replaced by the default one (DN,
    // bit 25, clear): the value Linux gives a new process.
    __asm__ volatile("msr fpcr, %0" : : "r"(std::uint64_t{0}));
#elif defined(__wasm__)
    // WebAssembly has this environment alone: it always rounds to nearest,
    // never traps and keeps subnormals.
#else
#error "the floating-point environment of this processor is not known"
#endif
}

}  // namespace solver
