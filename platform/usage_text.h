#pragma once

#include <string>
#include <string_view>
#include <vector>

// What `payback --help` says in the words of one system: the screen and its
// window, the break key, the printer's forms and targets, the run without a
// screen. Each is whole lines, each ending with a line end; the rest of the
// text (the calculation, the keys, the numbers, the printer's time-out and
// notes, the exit statuses) is the same on every system.
struct SystemHelp {
    std::string_view screen;          // the paragraph on the screen and its window
    std::string_view leaving;         // the paragraph on how to leave
    std::string_view breakKey;        // the break key's entry in the table of keys
    std::string_view printerForms;    // the values PAYBACK_PRINTER takes
    std::string_view printerTargets;  // from "se rechaza al comenzar": how the targets behave
    std::string_view screenName;      // what the notes' controls are made visible on: "una terminal"
    std::string_view printing;        // the paragraph of printing recipes, if any
    std::string_view withoutScreen;   // the paragraph on a run without the screen
    std::string_view failureStatus;   // the entry of exit status 1
};

// The texts of `payback --help` on a system and of `payback --version`, in
// Spanish like the rest of the program, as UTF-8.
std::string helpText(const SystemHelp& system);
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
