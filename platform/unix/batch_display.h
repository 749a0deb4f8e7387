#pragma once

#include "console/display.h"
#include "platform/last_screen_output.h"

#include <cstdio>

// The screen when the standard output is not a terminal: nothing is drawn
// while the program runs, and at the end the last screen is written as UTF-8
// text, one line per screen line, without trailing blanks or trailing empty
// lines.
class BatchDisplay final : public Display, public LastScreenOutput {
public:
    explicit BatchDisplay(std::FILE* output) : output_(output) {}

    void show(const ScreenBuffer&, ScreenPosition, bool) override {}
    void finish(const ScreenBuffer& cells, ScreenPosition cursor) override;

    // The system's error number for a last screen that could not be written
    // whole (a full disk, a closed pipe, a file size limit); 0 when it was.
    int writeError() const { return writeError_; }
    std::optional<std::string> writeFailure() const override;

private:
    std::FILE* output_;
    int writeError_ = 0;
};
