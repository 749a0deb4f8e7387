// The checks of every system run on Windows: payback.exe in a pseudoconsole,
// printer commands that are the report receiver (wine's cmd.exe runs
// Windows programs only).

#include "system_under_test.h"

#include "console_session.h"

namespace e2e {
namespace {

std::string receiver() { return console_e2e::utf8(console_e2e::windowsPath(REPORT_RECEIVER).wstring()); }

}  // namespace

std::unique_ptr<ProgramSession> newProgramSession() {
    return std::make_unique<console_e2e::ConsoleSession>(console_e2e::windowsPath(PAYBACK_EXE));
}

std::string noticeBreakKey() { return "Ctrl+Pausa"; }

std::string commandAppendingTo(const ProgramSession&, std::string_view name) {
    return "|" + receiver() + " out=" + std::string(name) + " read=all";
}

std::string commandReadingAllThenEnding(int status) {
    return "|" + receiver() + " read=all exit=" + std::to_string(status);
}

std::string commandFailingAtOnce() { return "|" + receiver() + " exit=1"; }

}  // namespace e2e
