#include "platform/unix/terminal_output.h"

#include "platform/unix/signals.h"
#include "platform/unix/non_blocking.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/select.h>
#include <unistd.h>

namespace {

// Room for far more than the largest screen update, so that ncurses never
// waits on the pipe that the display empties only after each update.
constexpr int capturePipeSize = 1 << 20;

}  // namespace

TerminalOutput::TerminalOutput(int terminal, int wakeFd, std::function<bool()> breakRequested)
    : wakeFd_(wakeFd), breakRequested_(std::move(breakRequested)) {
    // A description of the terminal of the program's own, so that writing it
    // without blocking leaves the standard descriptors (shared with the
    // shell and other programs) as they were.
    if (const char* name = ttyname(terminal); name != nullptr) {
        out_ = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    }
    ownOut_ = out_ >= 0;
    if (!ownOut_) {
        out_ = terminal;
        toggleBlocking_ = true;
    }
    const int forNcurses = dup(terminal);
    if (forNcurses >= 0) {
        fcntl(forNcurses, F_SETFD, FD_CLOEXEC);
        stream_ = fdopen(forNcurses, "w");
        if (stream_ == nullptr) {
            close(forNcurses);
        }
    }
}

TerminalOutput::~TerminalOutput() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
    }
    if (pipeRead_ >= 0) {
        close(pipeRead_);
    }
    if (ownOut_) {
        close(out_);
    }
}

bool TerminalOutput::capture() {
    if (stream_ == nullptr || captured_) {
        return captured_;
    }
    int ends[2];
    if (pipe(ends) != 0) {
        return false;
    }
    setNonBlocking(ends[0]);
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
#ifdef F_SETPIPE_SZ
    fcntl(ends[1], F_SETPIPE_SZ, capturePipeSize);
#endif
    std::fflush(stream_);
    const int streamFd = fileno(stream_);
    // The stream's descriptor becomes the pipe; ncurses keeps writing to the
    // same descriptor number.
    if (dup2(ends[1], streamFd) != streamFd) {
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    fcntl(streamFd, F_SETFD, FD_CLOEXEC);
    close(ends[1]);
    pipeRead_ = ends[0];
    captured_ = true;
    return true;
}

void TerminalOutput::takeCaptured() {
    if (stream_ != nullptr) {
        std::fflush(stream_);
    }
    if (pipeRead_ < 0) {
        return;
    }
    char bytes[16384];
    for (;;) {
        const ssize_t got = read(pipeRead_, bytes, sizeof bytes);
        if (got > 0) {
            pending_.append(bytes, static_cast<std::size_t>(got));
            if (static_cast<std::size_t>(got) < sizeof bytes) {
                return;
            }
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

void TerminalOutput::add(std::string_view bytes) {
    takeCaptured();
    pending_.append(bytes);
}

void TerminalOutput::discard() {
    takeCaptured();
    pending_.clear();
}

void TerminalOutput::send() {
    takeCaptured();
    if (givenUp_) {
        pending_.clear();
        return;
    }
    if (!pending_.empty()) {
        writeAll();
    }
    pending_.clear();
    if (wakeTaken_) {
        // What the wake was for (a resize, a continue) is still to be done.
        signals::wakeAgain();
        wakeTaken_ = false;
    }
}

void TerminalOutput::writeAll() {
    if (toggleBlocking_) {
        setNonBlocking(out_, true);
    }
    std::size_t done = 0;
    while (done < pending_.size()) {
        const ssize_t written = write(out_, pending_.data() + done, pending_.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitForRoom()) {
                givenUp_ = true;
                break;
            }
        } else {
            break;  // A terminal that is gone takes nothing more.
        }
    }
    sent_ += done;
    if (toggleBlocking_) {
        setNonBlocking(out_, false);
    }
}

bool TerminalOutput::waitForRoom() {
    if (breakRequested_()) {
        return false;
    }
    if (out_ >= FD_SETSIZE || wakeFd_ >= FD_SETSIZE) {
        // Beyond what select can watch: wait for room alone, a little at a
        // time, looking at the break between.
        pollfd room{out_, POLLOUT, 0};
        poll(&room, 1, 10);
        return !breakRequested_();
    }
    fd_set writable;
    fd_set readable;
    FD_ZERO(&writable);
    FD_ZERO(&readable);
    FD_SET(out_, &writable);
    if (wakeFd_ >= 0) {
        FD_SET(wakeFd_, &readable);
    }
    // The break signals are heard here even where they are held back (at the end).
    const sigset_t admitted = signals::maskAdmittingBreaks();
    const int ready = pselect(std::max(out_, wakeFd_) + 1, &readable, &writable, nullptr, nullptr, &admitted);
    if (ready < 0 && errno != EINTR) {
        return false;  // The wait itself failed: waiting again could only spin.
    }
    if (ready > 0 && wakeFd_ >= 0 && FD_ISSET(wakeFd_, &readable)) {
        char bytes[64];
        while (read(wakeFd_, bytes, sizeof bytes) > 0) {
        }
        wakeTaken_ = true;
    }
    return !breakRequested_();
}
