#pragma once

#include <cstddef>
#include <string>

namespace chart {

// The length of the UTF-8 character that starts at `at` in `text`, or 0
// when the bytes there are not one (a stray continuation byte, an overlong
// form, a surrogate, past U+10FFFF, cut short).
std::size_t utf8Length(const std::string& text, std::size_t at);

// At most `most` bytes of the text, never cut inside a UTF-8 character.
std::string utf8Prefix(const std::string& text, std::size_t most);

}  // namespace chart
