#pragma once

#include "screen_picture.h"

#include <string_view>

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace bench {

// A terminal of its own, set up as the session's, that is fed the bytes of
// a computed repaint: what it then shows proves that the bytes are enough.
class ReplayTerminal {
public:
    ReplayTerminal(int rows, int cols);
    ~ReplayTerminal();
    ReplayTerminal(const ReplayTerminal&) = delete;
    ReplayTerminal& operator=(const ReplayTerminal&) = delete;

    void feed(std::string_view bytes);
    ScreenPicture picture() const;

private:
    int rows_;
    int cols_;
    bool cursorVisible_ = true;
    VTerm* vterm_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermState* state_ = nullptr;
};

// Whether a replayed picture shows what the program's did: every cell, and
// the cursor where it is visible.
bool samePicture(const ScreenPicture& shown, const ScreenPicture& wanted);

}  // namespace bench
