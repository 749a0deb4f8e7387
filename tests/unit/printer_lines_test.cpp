// Reading payback's printer bytes into reports of lines, and refusing
// anything else.

#include "dialogue/screen_texts.h"
#include "report_pdf/printer_lines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string headerTop(screen_texts::reportHeaderBox[0]);
const std::string headerLast(screen_texts::reportHeaderBox[4]);

// A short report: its header box top, a label line, its bottom line.
std::string report(const std::string& label) { return headerTop + "\r\n" + label + "\r\n" + headerLast + "\r\n"; }

struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<PrintedReport> reports;
};

// GoogleTest finds this by the argument's type and shows the name where it would otherwise dump
// the struct's bytes.
void PrintTo(const ReadCase& readCase, std::ostream* out) { *out << readCase.name; }

class PrinterBytes : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PrinterBytes, AreReadIntoReportsOfLines) {
    const ReadCase& c = GetParam();
    PrinterLineReader reader;
    ASSERT_TRUE(reader.feed(c.bytes)) << reader.problem();
    // The end of the input is known only here, and a last line cut short of its line end can be
    // taken as complete only then, so reports() is compared afterwards.
    ASSERT_TRUE(reader.finish()) << reader.problem();
    EXPECT_EQ(reader.reports(), c.reports);
}

// One byte is one column, so these 80 bytes reach the limit without passing it.
const std::string full80(80, '\xDB');

INSTANTIATE_TEST_SUITE_P(
    Cases, PrinterBytes,
    ::testing::Values(
        ReadCase{"OneLine", "abc\r\n", {{"abc"}}},
        ReadCase{"EmptyLinesAreKept", "a\r\n\r\n\r\nb\r\n", {{"a", "", "", "b"}}},
        ReadCase{"OnlyEmptyLines", "\r\n\r\n", {{"", ""}}},
        ReadCase{"EightyColumnsFit", full80 + "\r\n", {{full80}}},
        ReadCase{"CodePageBytesPassUnchanged", "A\xA4o \xC9\xCD\xBB \xFF\r\n", {{"A\xA4o \xC9\xCD\xBB \xFF"}}},
        ReadCase{"LastLineCutShortIsKept", "a\r\nbc", {{"a", "bc"}}},
        ReadCase{"LastLineCutAfterItsCarriageReturn", "a\r\nbc\r", {{"a", "bc"}}},
        ReadCase{"EachHeaderBoxStartsAReport",
                 report("uno") + report("dos"),
                 {{headerTop, "uno", headerLast}, {headerTop, "dos", headerLast}}},
        ReadCase{"LinesBeforeTheFirstHeaderAreAReportOfTheirOwn",
                 "x\r\n" + report("uno"),
                 {{"x"}, {headerTop, "uno", headerLast}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(NotPrinterBytes, ALineWithoutEndIsRefusedBeforeItIsAllRead) {
    PrinterLineReader reader;
    // The reader takes 4096 bytes of an unfinished line although 80 columns are long past, because
    // its end may yet give another reason, such as LF without CR; byte 4097 settles it as too
    // long.
    EXPECT_TRUE(reader.feed(std::string(4096, 'x')));
    EXPECT_FALSE(reader.feed("x"));
    EXPECT_EQ(reader.problem(), "la línea 1 tiene más de 80 columnas");
}

TEST(PrinterBytes, MayComeInPiecesOfAnySize) {
    const std::string bytes = report("uno") + "\r\n" + report("dos");
    PrinterLineReader whole;
    ASSERT_TRUE(whole.feed(bytes));
    ASSERT_TRUE(whole.finish());
    // Pieces of one byte split every CR from its LF; the longer ones move the cuts through texts
    // and line ends alike. The result for the whole bytes is the yardstick, so the expected lines
    // need not be written out.
    for (std::size_t piece = 1; piece <= 7; ++piece) {
        SCOPED_TRACE(piece);
        PrinterLineReader reader;
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            // substr stops at the end of the view, so the last piece may be shorter than the
            // others.
            ASSERT_TRUE(reader.feed(std::string_view(bytes).substr(at, piece)));
        }
        ASSERT_TRUE(reader.finish());
        EXPECT_EQ(reader.reports(), whole.reports());
    }
}

TEST(PrinterBytes, TakenAsTheyComeTheLinesSayWhereEachReportStarts) {
    std::vector<ReadLine> taken;
    const std::string bytes = "x\r\n" + report("uno") + report("dos");
    // Cut inside a line and inside a line end: a line is taken once whole.
    for (const std::size_t cut : {std::size_t{1}, bytes.size() / 2, bytes.size() - 1}) {
        // Both reports have the same length R, so the input is 3 + 2R bytes and its half, rounded
        // down, is R + 1: the end of the first report's last text, before its CR. The other cuts
        // fall between "x" and its CR, and between the last CR and its LF.
        SCOPED_TRACE(cut);
        taken.clear();
        PrinterLineReader pieces;
        ASSERT_TRUE(pieces.feed(std::string_view(bytes).substr(0, cut)));
        // Taking lines between the two feeds must neither lose nor repeat the line that the cut
        // left unfinished; it comes with the second batch.
        for (ReadLine& line : pieces.takeLines()) {
            taken.push_back(std::move(line));
        }
        ASSERT_TRUE(pieces.feed(std::string_view(bytes).substr(cut)));
        ASSERT_TRUE(pieces.finish());
        for (ReadLine& line : pieces.takeLines()) {
            taken.push_back(std::move(line));
        }
        EXPECT_TRUE(pieces.takeLines().empty()) << "each line is taken once";
        std::vector<std::pair<std::string, bool>> seen;
        for (const ReadLine& line : taken) {
            seen.emplace_back(line.text, line.startsReport);
        }
        // "x" starts a report though it is no header, because it is the first line of all; after
        // it only a header's top does.
        EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"x", true},
                                                                    {headerTop, true},
                                                                    {"uno", false},
                                                                    {headerLast, false},
                                                                    {headerTop, true},
                                                                    {"dos", false},
                                                                    {headerLast, false}}));
    }
}

struct RefusedCase {
    const char* name;
    std::string bytes;
    std::string problem;
};

void PrintTo(const RefusedCase& refusedCase, std::ostream* out) { *out << refusedCase.name; }

class NotPrinterBytes : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(NotPrinterBytes, AreRefusedWithTheReason) {
    const RefusedCase& c = GetParam();
    PrinterLineReader reader;
    // A refusal may come from either call: an unprintable byte can be refused while feeding, but
    // an empty input can be known only at finish(). When feed() refuses, && leaves finish() out,
    // so the reason must be there already.
    const bool fed = reader.feed(c.bytes);
    EXPECT_FALSE(fed && reader.finish());
    EXPECT_EQ(reader.problem(), c.problem);
    // Once refused, nothing more is taken.
    EXPECT_FALSE(reader.feed("a\r\n"));
    EXPECT_FALSE(reader.finish());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotPrinterBytes,
    ::testing::Values(
        RefusedCase{"Empty", "", "la entrada está vacía"},
        RefusedCase{"UnixLineEnds", "a\r\nb\nc\n",
                    "la línea 2 termina en LF sin CR (¿un texto ya convertido? los bytes de la impresora "
                    "terminan cada línea en CR LF)"},
        RefusedCase{"CarriageReturnAlone", "ab\rcd\r\n", "en la línea 1 hay un CR sin LF"},
        RefusedCase{"ControlByte", "a\r\nb\x1b[1m\r\n", "el byte 1Bh de la línea 2 no es un carácter imprimible"},
        RefusedCase{"NulByte", std::string("a\0b\r\n", 5), "el byte 00h de la línea 1 no es un carácter imprimible"},
        RefusedCase{"FormFeed", "a\r\n\f", "el byte 0Ch de la línea 2 no es un carácter imprimible"},
        RefusedCase{"Delete", "\x7f\r\n", "el byte 7Fh de la línea 1 no es un carácter imprimible"},
        RefusedCase{"EightyOneColumns", "a\r\n" + std::string(81, 'x') + "\r\n",
                    "la línea 2 tiene más de 80 columnas"},
        RefusedCase{"EightyOneColumnsCutShort", "a\r\n" + std::string(81, 'x'), "la línea 2 tiene más de 80 columnas"},
        // The frame pieces in UTF-8 take three bytes each: the line is long,
        // but what tells is its line end.
        RefusedCase{"Utf8TextWithLongLines", "          " + std::string(30, '\xE2') + "\n",
                    "la línea 1 termina en LF sin CR (¿un texto ya convertido? los bytes de la impresora "
                    "terminan cada línea en CR LF)"},
        RefusedCase{"APdfFile", "%PDF-1.5\n%\xb5\xed\xae\xfb\n", "la línea 1 termina en LF sin CR (¿un texto ya "
                    "convertido? los bytes de la impresora terminan cada línea en CR LF)"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
