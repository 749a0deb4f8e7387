#pragma once

#include <string>
#include <string_view>

// Writes `bytes` to a new file under `wanted`, or, when that name is taken,
// under the first free numbered name (numberedName). An existing file is
// never opened for writing. Returns the name used; throws
// std::runtime_error, with the file removed again, if it cannot be written.
std::string writeNewFile(const std::string& wanted, std::string_view bytes);
