#include "platform/unix/signals.h"

#include "console/break_flag.h"
#include "platform/unix/non_blocking.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace signals {
namespace {

BreakFlag* breakFlag = nullptr;
volatile std::sig_atomic_t resizeRequested = 0;
volatile std::sig_atomic_t continueNoticed = 0;
volatile std::sig_atomic_t stopRequested = 0;
int wakePipe[2] = {-1, -1};

struct SavedTerminal {
    int fd = -1;
    termios modes{};
};
SavedTerminal savedTerminals[2];
volatile std::sig_atomic_t savedTerminalCount = 0;
volatile std::sig_atomic_t screenDescriptor = -1;

// Normal colours, a visible cursor, and the cursor on the bottom line so that
// what follows does not overwrite the picture.
constexpr char crashReset[] = "\033[0m\033[?25h\033[999;1H";

void wake() {
    const int savedErrno = errno;
    const char byte = 0;
    // A full pipe already wakes the wait.
    [[maybe_unused]] const ssize_t written = write(wakePipe[1], &byte, 1);
    errno = savedErrno;
}

extern "C" void onBreakSignal(int) {
    if (breakFlag != nullptr) {
        breakFlag->request();
    }
    wake();
}

extern "C" void onResizeSignal(int) {
    resizeRequested = 1;
    wake();
}

extern "C" void onStopSignal(int) {
    stopRequested = 1;
    wake();
}

extern "C" void onContinueSignal(int) {
    continueNoticed = 1;
    wake();
}

extern "C" void onDeadlySignal(int signalNumber) {
    // Only async-signal-safe calls: the terminal gets its saved modes and a
    // prepared reset string, then the signal does what it would have done.
    for (int i = 0; i < savedTerminalCount; ++i) {
        tcsetattr(savedTerminals[i].fd, TCSANOW, &savedTerminals[i].modes);
    }
    if (screenDescriptor >= 0) {
        [[maybe_unused]] const ssize_t written =
            write(screenDescriptor, crashReset, sizeof crashReset - 1);
    }
    // The handler has reset itself and does not block the signal: this
    // delivers it with its default action.
    raise(signalNumber);
}

void setHandler(int signalNumber, void (*handler)(int), int flags) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

bool ignoredAtStart(int signalNumber) {
    struct sigaction found;
    std::memset(&found, 0, sizeof found);
    return sigaction(signalNumber, nullptr, &found) == 0 && (found.sa_flags & SA_SIGINFO) == 0 &&
           found.sa_handler == SIG_IGN;
}

// Sets the handler unless the caller left the signal ignored.
void setHandlerUnlessIgnored(int signalNumber, void (*handler)(int), int flags) {
    if (!ignoredAtStart(signalNumber)) {
        setHandler(signalNumber, handler, flags);
    }
}

void makeWakePipe() {
    if (pipe(wakePipe) != 0) {
        wakePipe[0] = wakePipe[1] = -1;
        return;
    }
    for (int fd : wakePipe) {
        setNonBlocking(fd);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
}

// The faults of the program itself: they end it even when ignored.
// AddressSanitizer reports memory faults from its own handlers; those are
// left to it.
constexpr int programFaults[] = {
    SIGABRT, SIGILL, SIGSYS, SIGTRAP,
#ifndef PAYBACK_UNDER_ASAN
    SIGSEGV, SIGBUS, SIGFPE,
#endif
};

// The signals that end the process by default and come from outside (the
// break signals apart), with the real-time signals added at run time.
constexpr int outsideDeadlySignals[] = {
    SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF,
#ifdef SIGIO
    SIGIO,
#endif
#if defined(SIGPOLL) && (!defined(SIGIO) || SIGPOLL != SIGIO)
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

constexpr int breakSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// The handler gives the terminal back, resets itself and does not block the
// signal, so that raising it again delivers it with its default action.
constexpr int deadlyFlags = SA_RESETHAND | SA_NODEFER;

}  // namespace

void setUp(BreakFlag& flag) {
    breakFlag = &flag;
    if (wakePipe[0] < 0) {
        makeWakePipe();
    }
    // SA_RESTART keeps a signal from failing a write to the screen or the
    // printer; the keyboard's wait is woken through the pipe all the same.
    for (int signalNumber : breakSignals) {
        setHandlerUnlessIgnored(signalNumber, onBreakSignal, SA_RESTART);
    }
    setHandler(SIGWINCH, onResizeSignal, SA_RESTART);
    setHandler(SIGCONT, onContinueSignal, SA_RESTART);
    // The program stops itself, once it has given the terminal back; with a
    // handler of its own in place, ncurses leaves SIGTSTP alone.
    setHandlerUnlessIgnored(SIGTSTP, onStopSignal, SA_RESTART);
    setHandler(SIGPIPE, SIG_IGN, 0);
    setHandler(SIGXFSZ, SIG_IGN, 0);
    setHandler(SIGCHLD, SIG_DFL, 0);

    for (int signalNumber : programFaults) {
        setHandler(signalNumber, onDeadlySignal, deadlyFlags);
    }
    for (int signalNumber : outsideDeadlySignals) {
        setHandlerUnlessIgnored(signalNumber, onDeadlySignal, deadlyFlags);
    }
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
        setHandlerUnlessIgnored(signalNumber, onDeadlySignal, deadlyFlags);
    }
#endif
    // The mask is the program's own, not the caller's: a signal blocked by
    // whoever started it would never be heard. Once the handlers are in
    // place, one that was sent while blocked is taken now. (An ignored
    // signal stays ignored: that is its action, not the mask.)
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

void holdForEnd() {
    sigset_t held;
    sigemptyset(&held);
    for (int signalNumber : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGTTIN, SIGTTOU}) {
        sigaddset(&held, signalNumber);
    }
    sigprocmask(SIG_BLOCK, &held, nullptr);
}

int wakeDescriptor() { return wakePipe[0]; }

void wakeAgain() {
    if (wakePipe[1] >= 0) {
        wake();
    }
}

sigset_t maskAdmittingBreaks() {
    sigset_t mask;
    sigemptyset(&mask);
    sigprocmask(SIG_BLOCK, nullptr, &mask);
    for (int signalNumber : breakSignals) {
        sigdelset(&mask, signalNumber);
    }
    return mask;
}

bool takeStopRequest() {
    if (stopRequested == 0) {
        return false;
    }
    stopRequested = 0;
    return true;
}

void stopNow() {
    struct sigaction own;
    std::memset(&own, 0, sizeof own);
    sigaction(SIGTSTP, nullptr, &own);
    continueNoticed = 0;
    setHandler(SIGTSTP, SIG_DFL, 0);
    sigset_t justStop;
    sigemptyset(&justStop);
    sigaddset(&justStop, SIGTSTP);
    sigset_t before;
    sigprocmask(SIG_UNBLOCK, &justStop, &before);
    // Delivered before raise returns: the program stops here, or the system
    // discards the stop where no shell could continue it.
    raise(SIGTSTP);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    sigaction(SIGTSTP, &own, nullptr);
    stopRequested = 0;
    continueNoticed = 0;
}

bool takeResizeRequest() {
    if (resizeRequested == 0) {
        return false;
    }
    resizeRequested = 0;
    return true;
}

bool takeContinueNotice() {
    if (continueNoticed == 0) {
        return false;
    }
    continueNoticed = 0;
    return true;
}

void rememberTerminalModes(int fd, const termios& modes) {
    const int count = savedTerminalCount;
    for (int i = 0; i < count; ++i) {
        if (savedTerminals[i].fd == fd) {
            return;
        }
    }
    if (count < 2) {
        savedTerminals[count] = SavedTerminal{fd, modes};
        savedTerminalCount = count + 1;
    }
}

void setScreenDescriptor(int fd) { screenDescriptor = fd; }

}  // namespace signals
