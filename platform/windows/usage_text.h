#pragma once

#include <string>

// The text of `payback --help` in a Windows console, in Spanish like the rest
// of the program, as UTF-8.
std::string windowsHelpText();
