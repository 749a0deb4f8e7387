#pragma once

#include <string>

// The text of `payback --help` in a Windows console, as UTF-8.
std::string windowsHelpText();
