#pragma once

#include "platform/display_unavailable.h"
#include "platform/picture_state.h"
#include "platform/screen_window.h"
#include "console/display.h"
#include "console/screen_buffer.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <windows.h>

// The size of the console's visible window, in cells.
struct WindowSize {
    int columns = 0;
    int lines = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// Whether the 80x25 picture fits a window of that size.
bool fitsPicture(WindowSize size);
// The one line that stands in for the picture while the window is too small.
std::wstring sizeNotice(WindowSize size);
// The key the notice names for leaving.
inline constexpr const char* consoleBreakKey = "Ctrl+Pausa";

// The console's cells in a Windows console, at the top-left corner of its
// visible window, drawn whole at every picture. Everything the program changes
// (the cursor's look and place, the text attribute, the output modes) is
// given back as found at the end; the last picture stays, with the cursor on
// the line below it.
class ConsoleDisplay final : public Display, public ScreenWindow {
public:
    explicit ConsoleDisplay(HANDLE output);
    ~ConsoleDisplay() override;
    ConsoleDisplay(const ConsoleDisplay&) = delete;
    ConsoleDisplay& operator=(const ConsoleDisplay&) = delete;

    std::optional<ScreenPosition> startPosition() override { return startPosition_; }
    void show(const ScreenBuffer& cells, ScreenPosition cursor, bool cursorVisible) override;
    void finish(const ScreenBuffer& cells, ScreenPosition cursor) override;

    // Looks at the window's size again: when it has changed, the whole
    // picture anew, or the notice while the window is too small for it.
    void followResize() override;
    bool fitsPicture() const override { return state_.fits(); }
    void showNotice() override;

private:
    // The window as it is now; false when the console cannot tell.
    bool readWindow();
    // Reads the window's size; true when it changed, which makes the window
    // stale.
    bool noteWindowSize();
    WindowSize size() const { return WindowSize{state_.columns(), state_.lines()}; }
    // The picture, or the notice while the window is too small for it.
    void refresh();
    void paint();
    void paintNotice();
    void blankWindow();
    void setCursorVisible(bool visible);
    void giveBack();
    void putBackFoundWindow();

    HANDLE output_;
    CONSOLE_SCREEN_BUFFER_INFO found_{};
    CONSOLE_CURSOR_INFO foundCursor_{};
    DWORD foundMode_ = 0;
    bool haveFoundMode_ = false;
    std::optional<ScreenPosition> startPosition_;
    // What the window showed at start, put back when the program gives up
    // before its first picture.
    std::vector<CHAR_INFO> foundCells_;
    SMALL_RECT foundRegion_{};
    bool pictureDrawn_ = false;

    SMALL_RECT window_{};
    COORD bufferSize_{};

    PictureState state_{consoleBreakKey};
    // The window shows something else than the picture (what was there before
    // the program, the notice): it is blanked before the next picture.
    bool windowStale_ = true;
};
