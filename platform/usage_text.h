#pragma once

#include <string>
#include <vector>

// The texts of `payback --help` and `payback --version`, in Spanish like the
// rest of the program, as UTF-8.
std::string helpText();
std::string versionText();

// What the command line asks for. The program takes only its options
// `--help` (`-h`) and `--version` (`-V`); the first argument that decides
// wins, and any other option or argument is refused.
struct UsageRequest {
    enum class Kind { run, help, version, refused };
    Kind kind = Kind::run;
    std::string refusal;  // the line that says why, for `refused`
};
UsageRequest readArguments(const std::vector<std::string>& arguments);

// The same text for a terminal whose character set is not UTF-8: accented
// letters become their plain letters.
std::string withoutAccents(const std::string& utf8);
