/*
 * Writes the last screen as text and keeps any error number, from which the failure message is
 * made on request.
 */
#include "platform/unix/batch_display.h"

#include "platform/screen_text.h"

#include <cerrno>
#include <cstring>

void BatchDisplay::finish(const ScreenBuffer& cells, ScreenPosition) {
    const std::string text = screenText(cells);
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), output_) == text.size() &&
                         std::fflush(output_) == 0 && !std::ferror(output_);
    if (!written) {
        // A failure that leaves errno at the 0 set above is kept as EIO, since 0 means success.
        writeError_ = errno != 0 ? errno : EIO;
    }
}

std::optional<std::string> BatchDisplay::writeFailure() const {
    if (writeError_ == 0) {
        return std::nullopt;
    }
    return std::strerror(writeError_);
}
