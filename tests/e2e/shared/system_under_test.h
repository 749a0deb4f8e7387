#pragma once

// What the end-to-end checks of every system ask of the system they run on:
// a session of its kind, and printer commands that its own shell runs. Each
// suite defines these (system_under_test.cpp beside its own checks).

#include <memory>
#include <string>
#include <string_view>

#include "program_session.h"

namespace e2e {

// A session of the system the suite runs on, not started yet.
std::unique_ptr<ProgramSession> newProgramSession();

// The break key as the small-window notice names it.
std::string noticeBreakKey();

// Printer settings ("|" and a command line) of commands that:
// append all they read to the file `name` of the session's work folder;
std::string commandAppendingTo(const ProgramSession& session, std::string_view name);
// read everything, then end with this status;
std::string commandReadingAllThenEnding(int status);
// read nothing and fail at once.
std::string commandFailingAtOnce();

}  // namespace e2e
