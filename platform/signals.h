#pragma once

#include <termios.h>

class BreakFlag;

// The signals of a terminal program. A break signal (SIGINT, SIGQUIT, SIGTERM,
// SIGHUP) sets the break flag; a resize (SIGWINCH) and a continue (SIGCONT)
// are noted; all wake the keyboard's wait through a pipe. A fatal signal
// gives the terminal back before the program dies.
namespace signals {

// Installs the handlers; SIGPIPE and SIGXFSZ are ignored, so that a failing
// write is an error and not the end of the program.
void install(BreakFlag& breakFlag);

// From the decision to end on, no signal of the terminal may run a handler
// or stop the program: the break signals, a resize and the job-control
// signals are held back, and die with the process.
void holdForEnd();

// The end of the pipe to wait on: readable once a signal has come.
int wakeDescriptor();
// Empties that pipe after a wake.
void drainWake();

// Whether the terminal was resized since the last call.
bool takeResizeRequest();
// Whether the program was continued (SIGCONT) since the last call, after a
// stop in which the shell had the terminal.
bool takeContinueNotice();

// The modes of a terminal as found at start, given back if the program dies
// of a fatal signal. Up to two terminals (the keyboard's and the screen's).
void rememberTerminalModes(int fd, const termios& modes);
// The screen's terminal, which a fatal signal leaves with normal colours and
// a visible cursor on its bottom line; -1 for none.
void setScreenDescriptor(int fd);

}  // namespace signals
