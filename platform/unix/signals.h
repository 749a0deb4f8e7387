#pragma once

#include <csignal>
#include <termios.h>

class BreakFlag;

// The signals of a terminal program. A break signal (SIGINT, SIGQUIT, SIGTERM,
// SIGHUP) sets the break flag; a resize (SIGWINCH) and a continue (SIGCONT)
// are noted; all wake the keyboard's wait through a pipe. Any other signal
// that would end the process gives the terminal back first, then ends it as
// it would have.
namespace signals {

// All of the program's signal handling, set up once at start:
// - the break signals, except one that the caller left ignored (nohup, a
//   background job of a shell without job control): that stays ignored;
// - a resize, and a continue after a stop;
// - SIGPIPE and SIGXFSZ ignored, so that a printer command that ends early, a
//   closed output or a file size limit is a failing write and not the end;
// - SIGCHLD at its default, so that a printer command's status can be waited
//   for even when the caller ignored it;
// - every other signal whose default action ends the process: the terminal's
//   modes and a visible cursor given back, then that default action. One sent
//   from outside that the caller left ignored stays ignored; the faults of
//   the program itself (SIGSEGV and the like) are always caught, since they
//   end it whatever the caller wanted;
// - no signal blocked, whatever mask the caller left.
void setUp(BreakFlag& breakFlag);

// From the decision to end on, no signal of the terminal may run a handler
// or stop the program: the break signals, a resize and the job-control
// signals are held back, and die with the process.
void holdForEnd();

// The end of the pipe to wait on: readable once a signal has come.
int wakeDescriptor();
// Makes the pipe readable again, for a wait that emptied it without doing
// what the signal asked for.
void wakeAgain();
// The signal mask of now with the break signals let through, for a wait
// that must hear them even while they are held back.
sigset_t maskAdmittingBreaks();

// Whether the terminal was resized since the last call.
bool takeResizeRequest();
// Whether the program was continued (SIGCONT) since the last call, after a
// stop in which the shell had the terminal.
bool takeContinueNotice();
// Whether a stop (SIGTSTP) was asked for since the last call. The program
// gives the terminal back, then stops with stopNow().
bool takeStopRequest();
// Stops the program as SIGTSTP does by default, until it is continued; at
// once where no stop can happen (a process group without job control, where
// the system discards the stop). The continue is taken with it.
void stopNow();

// The modes of a terminal as found at start, given back if the program dies
// of a signal. Up to two terminals (the keyboard's and the screen's).
void rememberTerminalModes(int fd, const termios& modes);
// The screen's terminal, which a deadly signal leaves with normal colours
// and a visible cursor on its bottom line; -1 for none.
void setScreenDescriptor(int fd);

}  // namespace signals
