#pragma once

// What this target's C++ library (libc++ 13) does not have yet and the
// program uses: std::bit_cast and the floating-point std::to_chars. Included
// ahead of every source of the web build, and only there.

#include <charconv>
#include <system_error>
#include <type_traits>

#include "scientific_text.h"

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#if !defined(__cpp_lib_to_chars)
namespace std {
// The scientific form only, which is all the program asks for.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
    if (format != chars_format::scientific) {
        return {last, errc::value_too_large};
    }
    return scientificText(first, last, value, precision);
}
}  // namespace std
#endif
