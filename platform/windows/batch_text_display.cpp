/*
 * Writes the last screen's text at the end and keeps the error code if that fails.
 */
#include "platform/windows/batch_text_display.h"

#include "platform/batch_display.h"
#include "platform/windows/standard_streams.h"

void BatchTextDisplay::finish(const ScreenBuffer& cells, ScreenPosition) {
    if (!writeText(output_, screenText(cells))) {
        writeError_ = GetLastError() != 0 ? GetLastError() : ERROR_WRITE_FAULT;
    }
}
