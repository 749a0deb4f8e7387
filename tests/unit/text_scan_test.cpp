/*
 * Checks scanText, which takes one text from a typed line and moves the line's read position past
 * it and its separator. Most tests are tables of a line, its text and the position afterwards, run
 * through expectTexts on a fresh line for each row. The others scan one line repeatedly, compare
 * texts with an answer, or fill a line to its capacity.
 */
#include "console/text_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

struct TextCase {
    std::string_view typed;
    std::string_view text;
    // Where the scan must leave the line, counted from 0: "S,N" gives 2, past the comma, so the
    // next scan starts at N.
    std::size_t readPosition;
};

InputLine lineOf(std::string_view typed, std::size_t from = 0) {
    InputLine line;
    line.characters = Text(typed);
    line.readPosition = from;
    return line;
}

void expectTexts(const std::vector<TextCase>& cases) {
    for (const TextCase& row : cases) {
        // Names the row in a failure message; the brackets make leading and trailing blanks
        // visible.
        SCOPED_TRACE(std::string("typed line [") + std::string(row.typed) + "]");
        InputLine line = lineOf(row.typed);
        const Text text = scanText(line);
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(line.readPosition, row.readPosition);
    }
}

TEST(ScanText, TypedLinesGiveTheirTexts) {
    expectTexts({
        {"S", "S", 1},
        {"   S", "S", 4},
        {"S ", "S ", 2},
        {"s", "s", 1},
        {"Si", "Si", 2},
        {"SI", "SI", 2},
        {"SS", "SS", 2},
        {"S,N", "S", 2},
        {"S ,N", "S ", 3},
        {"\"S\"", "S", 3},
        {" \"S\" ,x", "S", 6},
        {"\"S\"N", "S", 3},
        {"\"S,N\"", "S,N", 5},
        {"S\"", "S\"", 2},
        {"\"\"", "", 2},
        {"", "", 0},
    });
}

TEST(ScanText, AnswersCompareByLengthAndBytes) {
    struct AnswerCase {
        std::string_view typed;
        std::string_view answer;
        bool equal;
    };
    const std::vector<AnswerCase> cases = {
        {"S", "S", true},          {"   S", "S", true},       {"S ", "S", false},
        {"s", "S", false},         {"s", "s", true},          {"Si", "S", false},
        {"SI", "S", false},        {"SS", "S", false},        {"S,N", "S", true},
        {"S ,N", "S", false},      {"\"S\"", "S", true},      {" \"S\" ,x", "S", true},
        {"\"S\"N", "S", true},     {"\"S,N\"", "S", false},   {"S\"", "S", false},
        {"\"\"", "S", false},      {"", "S", false},          {"N", "N", true},
        {"   N", "N", true},       {"N,S", "N", true},        {"N ", "N", false},
        {"No", "N", false},        {"", "N", false},          {"n", "n", true},
    };
    for (const AnswerCase& row : cases) {
        SCOPED_TRACE(std::string("typed line [") + std::string(row.typed) + "] against " + std::string(row.answer));
        InputLine line = lineOf(row.typed);
        // Nothing is trimmed or changed in case for the comparison: "S " fails against "S" by its
        // length, and "s" by its byte.
        EXPECT_EQ(scanText(line) == row.answer, row.equal);
    }
}

TEST(ScanText, QuotedTextSeparator) {
    // After the closing quote, blanks and one comma are consumed. In the third row the quote
    // closes at 2 and the comma is at 4, so reading resumes at 5 and the second comma is left for
    // the next scan.
    expectTexts({
        {"\"abc", "abc", 4},
        {"\"", "", 1},
        {"\"S\" , , x", "S", 5},
        {"\"S\"  ,  x", "S", 6},
        {"\"S\",,", "S", 4},
        {"\"a b\"c,d", "a b", 5},
        {"\"  padded  \"", "  padded  ", 12},
        {"\"S\"\"N\"", "S", 3},
    });
}

TEST(ScanText, UnquotedTextKeepsTrailingBlanksAndQuotes) {
    // A quote is special only as the first byte after the leading blanks. In the last row it comes
    // later, so the comma inside the quotes still ends the text, at position 5.
    expectTexts({
        {"   ", "", 3},
        {"ab  ,cd", "ab  ", 5},
        {"a\"b\",c", "a\"b\"", 5},
        {",x", "", 1},
        {"  ,x", "", 3},
        {"aBc dEf", "aBc dEf", 7},
        {"x \"y,z\"", "x \"y", 5},
    });
}

TEST(ScanText, ReadsFromTheReadPosition) {
    InputLine line = lineOf("S,  \"N\" ,rest");
    EXPECT_EQ(scanText(line), "S");
    EXPECT_EQ(scanText(line), "N");
    EXPECT_EQ(line.readPosition, 9u);
    EXPECT_EQ(scanText(line), "rest");
    EXPECT_TRUE(line.atEnd());
    // Scanning at the end of the line is allowed: it gives an empty text and leaves the position
    // where it was.
    EXPECT_EQ(scanText(line), "");
    EXPECT_EQ(line.readPosition, line.characters.size());
}

TEST(ScanText, AFullLineIsCopiedWhole) {
    // Every printable byte but the comma and the quote, blanks inside included.
    std::string typed = "A";
    // The characters cycle from blank to '~' and start again until the line is full. Starting with
    // "A" matters, since a leading blank would be skipped and the copy would come out shorter.
    for (char character = ' '; typed.size() < InputLine::capacity;
         character = character == '~' ? ' ' : static_cast<char>(character + 1)) {
        if (character != ',' && character != '"') {
            typed.push_back(character);
        }
    }
    InputLine line = lineOf(typed);
    const Text text = scanText(line);
    EXPECT_EQ(text.size(), InputLine::capacity);
    EXPECT_EQ(text, typed);
    EXPECT_TRUE(line.atEnd());
}

} // namespace
