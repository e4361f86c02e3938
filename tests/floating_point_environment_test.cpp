#include "solver/floating_point_environment.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace solver {
namespace {

// Operands the compiler cannot fold, so that every operation below runs on
// the unit as the test has left it.
volatile double one = 1.0;
volatile double zero = 0.0;
volatile double smallest_normal = std::numeric_limits<double>::min();
volatile double largest = std::numeric_limits<double>::max();

// Each test leaves the unit as a parent process or a library might and sees
// what the programs' environment makes of it; the test's own environment is
// put back after each.
class FloatingPointEnvironment : public ::testing::Test {
  protected:
    void SetUp() override { std::fegetenv(&saved_); }
    void TearDown() override { std::fesetenv(&saved_); }

  private:
    std::fenv_t saved_;
};

TEST_F(FloatingPointEnvironment, RoundsToNearestEvenWhateverTheModeBefore) {
    for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO, FE_TONEAREST}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(std::fesetround(mode), 0);
        establish_floating_point_environment();
        EXPECT_EQ(std::fegetround(), FE_TONEAREST);
        // A tie between 1 and the next double goes to the even 1; a little
        // more than half a spacing goes to the nearer one, up or down.
        EXPECT_EQ(one + 0x1p-53, 1.0);
        EXPECT_EQ(one + 0x1.8p-53, 1.0 + 0x1p-52);
        EXPECT_EQ(-one - 0x1.8p-53, -1.0 - 0x1p-52);
        EXPECT_EQ(static_cast<float>(one + 0x1.8p-24), 1.0f + 0x1p-23f);
    }
}

// Sets the unit's control bits that a program could inherit and the programs
// must clear: subnormals flushed to zero, and the invalid operation and the
// division by zero trapped. False where the test knows no way to.
bool disturb_the_unit() {
#if defined(__x86_64__) || defined(__i386__)
    constexpr unsigned int flush_to_zero = 0x8000;
    constexpr unsigned int subnormals_are_zero = 0x0040;
    constexpr unsigned int invalid_and_division_masks = 0x0280;
    _mm_setcsr((_mm_getcsr() | flush_to_zero | subnormals_are_zero) & ~invalid_and_division_masks);
    return true;
#elif defined(__aarch64__)
    constexpr std::uint64_t flush_to_zero = std::uint64_t{1} << 24;
    constexpr std::uint64_t invalid_and_division_traps = 0x3 << 8;
    std::uint64_t control = 0;
    __asm__ volatile("mrs %0, fpcr" : "=r"(control));
    control |= flush_to_zero | invalid_and_division_traps;
    __asm__ volatile("msr fpcr, %0" : : "r"(control));
    return true;
#else
    return false;
#endif
}

TEST_F(FloatingPointEnvironment, KeepsSubnormalsAndTrapsNothing) {
    if (!disturb_the_unit()) {
        GTEST_SKIP() << "no way to set this processor's control bits is known here";
    }
    establish_floating_point_environment();
    // Subnormal results and operands are kept, not flushed to zero.
    EXPECT_EQ(smallest_normal / 4.0, 0x1p-1024);
    EXPECT_EQ(smallest_normal / 4.0 * 2.0, 0x1p-1023);
    // An invalid operation gives a NaN, a division by zero and an overflow an
    // infinity, instead of a trap that would end the test.
    EXPECT_TRUE(std::isnan(zero / zero));
    EXPECT_EQ(one / zero, std::numeric_limits<double>::infinity());
    EXPECT_EQ(largest * 2.0, std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace solver
