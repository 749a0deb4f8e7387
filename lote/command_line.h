#pragma once

#include "lote/lote_run.h"

#include <optional>
#include <string>
#include <vector>

// The command line read: what to do, or why it cannot be done.
struct CommandLine {
    enum class Action { run, help, version, refuse };
    Action action = Action::run;
    LoteOptions options;
    std::optional<std::string> file;  // none, or "-": standard input
    std::optional<std::string> chartFolder;  // where each building's chart goes
    std::string problem;              // for refuse, in Spanish
};

CommandLine readCommandLine(const std::vector<std::string>& arguments);

// The texts of --help and --version, as UTF-8.
std::string loteHelpText();
std::string loteVersionText();

// The exit status of a command line or a file that cannot be used.
inline constexpr int usageFailureStatus = 2;
