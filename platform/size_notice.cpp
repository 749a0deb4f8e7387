/*
 * Composes the notice from the picture's size, the window's size and the key's name, asking only
 * for the dimension that falls short.
 */
#include "platform/size_notice.h"

#include "console/screen_buffer.h"

namespace {

constexpr int pictureColumns = ScreenBuffer::columns;
constexpr int pictureLines = ScreenBuffer::lines;

// What the window lacks, said as the size to make it.
std::string missingSize(int columns, int lines) {
    const bool narrow = columns < pictureColumns;
    const bool low = lines < pictureLines;
    if (narrow && !low) {
        return std::to_string(pictureColumns) + " columnas";
    }
    if (low && !narrow) {
        return std::to_string(pictureLines) + " filas";
    }
    // Both are short, or neither is. For an 80x25 picture, a 70x30 window gives "80 columnas",
    // 80x20 gives "25 filas" and 70x20 gives "80x25".
    return std::to_string(pictureColumns) + "x" + std::to_string(pictureLines);
}

}  // namespace

std::string sizeNotice(int columns, int lines, std::string_view breakKey) {
    return "payback necesita " + std::to_string(pictureColumns) + "x" + std::to_string(pictureLines) +
           " (hay " + std::to_string(columns) + "x" + std::to_string(lines) + "): agrande a " +
           missingSize(columns, lines) + ". " + std::string(breakKey) + " para salir";
}
