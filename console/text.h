#pragma once

#include <string>
#include <string_view>

// Program texts are byte strings in code page 437; nothing re-encodes them.
using Text = std::string;
using TextView = std::string_view;
