/*
 * Runs shell command lines through popen, collecting their output and exit status, and quotes
 * words for them.
 */
#include "shell_command.h"

#include <sys/wait.h>

#include <cstdio>

CommandResult runShell(const std::string& commandLine) {
    CommandResult result;
    FILE* pipe = popen(commandLine.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.output.append(buffer, got);
    }
    const int status = pclose(pipe);
    // A command ended by signal 9 gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string shellQuoted(const std::string& text) {
    std::string result = "'";
    for (const char c : text) {
        // A quote closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return result + "'";
}
