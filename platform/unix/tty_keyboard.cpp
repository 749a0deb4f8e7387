#include "platform/unix/tty_keyboard.h"

#include "platform/unix/signals.h"

#include <cerrno>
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
    : fd_(fd),
      wakeFd_(wakeFd),
      breakFlag_(breakFlag),
      terminal_(isatty(fd) == 1),
      decoder_(terminal_ ? KeyDecoder::Source::terminal : KeyDecoder::Source::byteStream) {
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

std::optional<Key> TtyKeyboard::waitKey() {
    for (;;) {
        if (breakFlag_.requested()) {
            return std::nullopt;
        }
        if (!queue_.empty()) {
            const KeyboardInput input = queue_.front();
            queue_.pop_front();
            if (input.kind == KeyboardInput::Kind::breakKey) {
                breakFlag_.request();
                return std::nullopt;
            }
            return input.key;
        }
        if (endOfInput_) {
            breakFlag_.request();
            return std::nullopt;
        }
        waitOnce();
    }
}

void TtyKeyboard::awaitInput() {
    if (!endOfInput_) {
        waitOnce();
    }
    if (endOfInput_) {
        breakFlag_.request();
    }
}

void TtyKeyboard::waitOnce() { serve(pollTimeout()); }

void TtyKeyboard::serve(int timeoutMilliseconds) {
    pollfd watched[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const nfds_t count = wakeFd_ >= 0 ? 2 : 1;
    const int ready = poll(watched, count, timeoutMilliseconds);
    if (ready < 0) {
        if (errno != EINTR) {
            // A wait that cannot be made would only spin.
            endOfInput_ = true;
        }
        return;
    }
    if (ready == 0) {
        expireEscapeIfDue();
        return;
    }
    if (count == 2 && watched[1].revents != 0) {
        takeWake();
    }
    if (watched[0].revents != 0) {
        // POLLHUP and POLLERR too: the read tells the end of the input.
        readAvailable();
    }
}

void TtyKeyboard::lookForBreak() {
    // Even the clock costs more than the write that asks: read it at every
    // few asks only.
    if (++asksSinceClock_ < asksPerClockRead) {
        return;
    }
    asksSinceClock_ = 0;
    if (std::chrono::steady_clock::now() < nextLook_) {
        return;
    }
    lookForBreakNow();
}

void TtyKeyboard::lookForBreakNow() {
    nextLook_ = std::chrono::steady_clock::now() + breakLookInterval;
    expireEscapeIfDue();
    if (!endOfInput_) {
        serve(0);
    }
}

void TtyKeyboard::takeWake() {
    // The wake descriptor is readable: one read empties it of what a few
    // signals wrote, without waiting; more wakes the next wait again.
    char bytes[64];
    [[maybe_unused]] const ssize_t drained = read(wakeFd_, bytes, sizeof bytes);
    if (wakeHandler_) {
        wakeHandler_();
    }
}

void TtyKeyboard::resumeModes() {
    if (modesChanged_) {
        const termios modes = keyboardModes(*foundModes_);
        tcsetattr(fd_, TCSANOW, &modes);
    }
}

bool TtyKeyboard::keyPending() {
    expireEscapeIfDue();
    if (queue_.empty() && !endOfInput_) {
        pollfd watched{fd_, POLLIN, 0};
        if (poll(&watched, 1, 0) > 0) {
            readAvailable();
        }
    }
    return !queue_.empty();
}

void TtyKeyboard::discardTypeAhead() {
    queue_.clear();
    decoder_.reset();
    escapeDeadline_.reset();
    if (isatty(fd_)) {
        tcflush(fd_, TCIFLUSH);
    }
}

void TtyKeyboard::readAvailable() {
    unsigned char bytes[256];
    const ssize_t count = read(fd_, bytes, sizeof bytes);
    std::vector<KeyboardInput> inputs;
    if (count > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            decoder_.feed(bytes[i], inputs);
        }
        if (decoder_.pending() && terminal_) {
            escapeDeadline_ = std::chrono::steady_clock::now() + escapeTimeout;
        } else {
            escapeDeadline_.reset();
        }
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        // End of file, or the terminal hung up (EIO): what was begun counts.
        endOfInput_ = true;
        decoder_.timeOut(inputs);
        escapeDeadline_.reset();
    }
    take(inputs);
}

void TtyKeyboard::take(const std::vector<KeyboardInput>& inputs) {
    for (const KeyboardInput& input : inputs) {
        if (input.kind == KeyboardInput::Kind::breakKey && terminal_) {
            breakFlag_.request();
        } else {
            queue_.push_back(input);
        }
    }
}

void TtyKeyboard::expireEscapeIfDue() {
    if (escapeDeadline_ && std::chrono::steady_clock::now() >= *escapeDeadline_) {
        escapeDeadline_.reset();
        std::vector<KeyboardInput> inputs;
        decoder_.timeOut(inputs);
        take(inputs);
    }
}

int TtyKeyboard::pollTimeout() const {
    if (!escapeDeadline_) {
        return -1;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        *escapeDeadline_ - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}
