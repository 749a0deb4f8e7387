#pragma once

#include <string>

// The texts of `payback --help` and `payback --version`, in Spanish like the
// rest of the program, as UTF-8.
std::string helpText();
std::string versionText();

// The same text for a terminal whose character set is not UTF-8: accented
// letters become their plain letters.
std::string withoutAccents(const std::string& utf8);
