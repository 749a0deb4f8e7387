#pragma once

#include <string>

// A shell command line run to its end.
struct CommandResult {
    // The exit status; 128 plus the signal when one ended it; -1 when the
    // shell could not be started.
    int status = -1;
    std::string output;  // all it wrote to its standard output
};

// Runs the command line with /bin/sh, reading its standard output to the end.
CommandResult runShell(const std::string& commandLine);

// The text as one word of a shell command line, whatever it holds.
std::string shellQuoted(const std::string& text);
