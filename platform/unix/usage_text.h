#pragma once

#include <string>

// The text of `payback --help` on a Unix terminal, as UTF-8.
std::string unixHelpText();
