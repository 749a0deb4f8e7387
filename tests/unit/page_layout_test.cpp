// The reports laid out on pages as on continuous paper, and the page sizes.

#include "report_pdf/page_geometry.h"
#include "report_pdf/page_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Numbers the lines from 1, so a lost, repeated or swapped line shows in the comparison.
PrintedReport numberedLines(int count) {
    PrintedReport lines;
    for (int i = 1; i <= count; ++i) {
        lines.push_back(std::to_string(i));
    }
    return lines;
}

// Both ends are included: 4 to 6 is three lines.
PageText numberedText(int first, int last) {
    PageText lines;
    for (int i = first; i <= last; ++i) {
        lines.push_back(std::to_string(i));
    }
    return lines;
}

TEST(PageLayout, LinesRunOnToTheNextPageWhenOneIsFull) {
    const auto pages = layOutPages({numberedLines(7)}, 3);
    EXPECT_EQ(pages, (std::vector<PageText>{numberedText(1, 3), numberedText(4, 6), numberedText(7, 7)}));
}

// Six lines fill two pages of three exactly, the case in which a page opened too early would stay
// empty.
TEST(PageLayout, AFullPageIsNotFollowedByAnEmptyOne) {
    EXPECT_EQ(layOutPages({numberedLines(6)}, 3), (std::vector<PageText>{numberedText(1, 3), numberedText(4, 6)}));
}

// The first report leaves its page one line short, and the second may not use that space.
TEST(PageLayout, EachReportStartsOnANewPage) {
    const auto pages = layOutPages({numberedLines(2), numberedLines(4)}, 3);
    EXPECT_EQ(pages, (std::vector<PageText>{numberedText(1, 2), numberedText(1, 3), numberedText(4, 4)}));
}

// The bytes above 7Fh turn into multi-byte UTF-8 glyphs, the ASCII letters stay as they are, and
// the empty line is kept.
TEST(PageLayout, CodePageBytesBecomeTheirGlyphsInUtf8) {
    const auto pages = layOutPages({{"\xC9\xCD\xBB", "A\xA4o", "\xB3 Instalaci\xA2n \xB3", ""}}, 10);
    ASSERT_EQ(pages.size(), 1U);
    EXPECT_EQ(pages[0], (PageText{"╔═╗", "Año", "│ Instalación │", ""}));
}

TEST(PageGeometry, A4HoldsSixtyFourLinesAndLetterSixty) {
    EXPECT_EQ(linesPerPage(a4Paper), 64U);
    EXPECT_EQ(linesPerPage(letterPaper), 60U);
}

TEST(PageGeometry, AReportOfAHundredAndOneRowsTakesTwoPagesOfEither) {
    // Header box, two empty lines, five values, an empty line, the table's
    // head of four lines, 101 rows and its foot: 119 lines.
    const PrintedReport report = numberedLines(5 + 2 + 5 + 1 + 4 + 101 + 1);
    // 119 lines split into 64 + 55 on A4 and 60 + 59 on letter, so two lines more would need a
    // third letter page.
    EXPECT_EQ(layOutPages({report}, linesPerPage(a4Paper)).size(), 2U);
    EXPECT_EQ(layOutPages({report}, linesPerPage(letterPaper)).size(), 2U);
}

}  // namespace
