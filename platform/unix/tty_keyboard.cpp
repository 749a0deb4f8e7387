#include "platform/unix/tty_keyboard.h"

#include "platform/unix/signals.h"

#include <cerrno>
#include <cstdint>
#include <span>
#include <poll.h>
#include <unistd.h>

namespace {

termios keyboardModes(termios modes) {
    // No echo, no line editing, and none of the terminal's signal keys: the
    // break key (Ctrl+\) is read as a byte like any other key, so that it
    // reaches this program alone and not the whole process group (a wrapper
    // script included); Ctrl+C and Ctrl+Z are plain keys too.
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN | ISIG);
    // Enter arrives as CR, 8-bit bytes as they are, no flow control keys.
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

}  // namespace

TtyKeyboard::TtyKeyboard(int fd, int wakeFd, BreakFlag& breakFlag)
    : QueuedKeyboard(isatty(fd) == 1 ? KeyQueue::Source::terminal : KeyQueue::Source::byteStream, breakFlag),
      fd_(fd),
      wakeFd_(wakeFd) {
    termios found;
    if (isatty(fd_) && tcgetattr(fd_, &found) == 0) {
        foundModes_ = found;
        signals::rememberTerminalModes(fd_, found);
        const termios modes = keyboardModes(found);
        modesChanged_ = tcsetattr(fd_, TCSANOW, &modes) == 0;
    }
}

TtyKeyboard::~TtyKeyboard() { restoreTerminal(); }

void TtyKeyboard::restoreTerminal() {
    if (modesChanged_) {
        tcsetattr(fd_, TCSANOW, &*foundModes_);
        modesChanged_ = false;
    }
}

void TtyKeyboard::resumeModes() {
    if (modesChanged_) {
        const termios modes = keyboardModes(*foundModes_);
        tcsetattr(fd_, TCSANOW, &modes);
    }
}

void TtyKeyboard::waitForInput(std::optional<std::chrono::milliseconds> limit) {
    serve(limit ? static_cast<int>(limit->count()) : -1);
}

void TtyKeyboard::serve(int timeoutMilliseconds) {
    pollfd watched[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const nfds_t count = wakeFd_ >= 0 ? 2 : 1;
    const int ready = poll(watched, count, timeoutMilliseconds);
    if (ready < 0) {
        if (errno != EINTR) {
            // A wait that cannot be made would only spin.
            queue().endInput();
        }
        return;
    }
    if (ready == 0) {
        return;
    }
    if (count == 2 && watched[1].revents != 0) {
        takeWake();
    }
    if (watched[0].revents != 0) {
        // POLLHUP and POLLERR too: the read tells the end of the input.
        readInput();
    }
}

void TtyKeyboard::takeWake() {
    // The wake descriptor is readable: one read empties it of what a few
    // signals wrote, without waiting; more wakes the next wait again.
    char bytes[64];
    [[maybe_unused]] const ssize_t drained = read(wakeFd_, bytes, sizeof bytes);
    woken();
}

void TtyKeyboard::readAvailable() {
    pollfd watched{fd_, POLLIN, 0};
    if (poll(&watched, 1, 0) > 0) {
        readInput();
    }
}

void TtyKeyboard::dropTypedAhead() {
    if (isatty(fd_)) {
        tcflush(fd_, TCIFLUSH);
    }
}

void TtyKeyboard::readInput() {
    std::uint8_t bytes[256];
    const ssize_t count = read(fd_, bytes, sizeof bytes);
    if (count > 0) {
        queue().takeBytes(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(count)));
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        // End of file, or the terminal hung up (EIO): what was begun counts.
        queue().endInput();
    }
}
