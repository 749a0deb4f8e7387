#include "platform/size_notice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NoticeCase {
    int columns;
    int lines;
    const char* breakKey;
    const char* notice;
};

// The notice names the size to make the window: the lines, the columns or
// both, whichever is short.
TEST(SizeNotice, SaysWhatThereIsAndWhichWayToGrow) {
    const NoticeCase cases[] = {
        {80, 24, "Ctrl+\\", "payback necesita 80x25 (hay 80x24): agrande a 25 filas. Ctrl+\\ para salir"},
        {132, 9, "Ctrl+\\", "payback necesita 80x25 (hay 132x9): agrande a 25 filas. Ctrl+\\ para salir"},
        {79, 25, "Ctrl+\\", "payback necesita 80x25 (hay 79x25): agrande a 80 columnas. Ctrl+\\ para salir"},
        {79, 60, "Ctrl+Pausa",
         "payback necesita 80x25 (hay 79x60): agrande a 80 columnas. Ctrl+Pausa para salir"},
        {40, 12, "Ctrl+Pausa", "payback necesita 80x25 (hay 40x12): agrande a 80x25. Ctrl+Pausa para salir"},
        {0, 0, "Ctrl+\\", "payback necesita 80x25 (hay 0x0): agrande a 80x25. Ctrl+\\ para salir"},
    };
    for (const NoticeCase& c : cases) {
        EXPECT_EQ(sizeNotice(c.columns, c.lines, c.breakKey), c.notice) << c.columns << "x" << c.lines;
    }
}

// A window of full width that lacks only lines shows the whole notice, with
// the longer of the two break keys and a three-digit width.
TEST(SizeNotice, FitsOnOneLineOfAFullWidthWindow) {
    for (const int columns : {80, 132, 999}) {
        for (const int lines : {1, 24}) {
            EXPECT_LE(sizeNotice(columns, lines, "Ctrl+Pausa").size(), 80U) << columns << "x" << lines;
        }
    }
}

}  // namespace
