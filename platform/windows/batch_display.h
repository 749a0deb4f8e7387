#pragma once

#include "console/display.h"
#include "platform/last_screen_output.h"

#include <windows.h>

// The screen when the program does not run in a console of its own: nothing
// is drawn while it runs, and at the end the last screen is written as the
// batch display's text: UTF-8 bytes to a file or a pipe (the same bytes as on
// any other system), or the same characters to a console.
class BatchDisplay final : public Display, public LastScreenOutput {
public:
    explicit BatchDisplay(HANDLE output) : output_(output) {}

    void show(const ScreenBuffer&, ScreenPosition, bool) override {}
    void finish(const ScreenBuffer& cells, ScreenPosition cursor) override;

    std::optional<std::string> writeFailure() const override;

private:
    HANDLE output_;
    DWORD writeError_ = 0;
};
