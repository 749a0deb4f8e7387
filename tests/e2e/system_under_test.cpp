// The checks of every system run on Unix: the program in a pseudo-terminal,
// printer commands run by /bin/sh.

#include "system_under_test.h"

#include "terminal_session.h"

namespace e2e {

std::unique_ptr<ProgramSession> newProgramSession() { return std::make_unique<TerminalSession>(); }

std::string noticeBreakKey() { return "Ctrl+\\"; }

std::string commandAppendingTo(const ProgramSession& session, std::string_view name) {
    return "|cat >>'" + session.workPathText(name) + "'";
}

std::string commandReadingAllThenEnding(int status) { return "|cat >/dev/null; exit " + std::to_string(status); }

std::string commandFailingAtOnce() { return "|false"; }

}  // namespace e2e
