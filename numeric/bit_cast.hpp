// The bits of a value as a value of another type of the same size:
// std::bit_cast where the C++ library has it, and the same copy of the bytes
// through memcpy where it has not (older libraries of the WebAssembly
// toolchains). The programs read and make NaNs and test bit patterns with it.
#pragma once

#include <cstring>
#include <type_traits>
#include <version>

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace numeric {

// The bytes of `from` copied into a `To`: what std::bit_cast gives, though not
// in a constant expression.
template <typename To, typename From>
To bit_cast_through_memcpy(const From& from) {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                  std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <typename To, typename From>
To bit_cast(const From& from) {
    return bit_cast_through_memcpy<To>(from);
}
#endif

}  // namespace numeric
