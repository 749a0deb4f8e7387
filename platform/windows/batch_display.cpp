/*
 * Writes the last screen's text and keeps a failed write's error until it is asked for.
 */
#include "platform/windows/batch_display.h"

#include "platform/screen_text.h"
#include "platform/windows/standard_streams.h"
#include "platform/windows/wide_text.h"

void BatchDisplay::finish(const ScreenBuffer& cells, ScreenPosition) {
    if (!writeText(output_, screenText(cells))) {
        writeError_ = GetLastError() != 0 ? GetLastError() : ERROR_WRITE_FAULT;
    }
}

std::optional<std::string> BatchDisplay::writeFailure() const {
    if (writeError_ == 0) {
        return std::nullopt;
    }
    return windowsErrorText(writeError_);
}
