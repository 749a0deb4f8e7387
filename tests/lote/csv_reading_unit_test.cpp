// The reading of payback-lote's input: value fields, CSV rows with their
// quoting, the separator of the file and its header.

#include "console/input_line.h"
#include "console/number_scan.h"
#include "lote/building_rows.h"
#include "lote/csv_records.h"
#include "lote/value_field.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using testing::HasSubstr;

// Gives the reference value for the accepted fields: the text goes through scanNumber as the
// characters of an InputLine, with no other member of the line set here.
Working typedAtThePrompt(const std::string& typed) {
    InputLine line;
    line.characters = typed;
    return scanNumber(line);
}

// One text for readValueField and its counterpart for scanNumber. The field uses the decimal mark
// given in mark, while typed is written with a point whatever the mark is: "-7,5" with ',' is
// paired with "-7.5".
struct AcceptedField {
    std::string field;
    char mark;
    std::string typed;  // the same digits as typed at the dialogue's prompt
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the same namespace
// as the struct. Without it a failing case would be shown as raw bytes instead of its field.
void PrintTo(const AcceptedField& c, std::ostream* out) { *out << c.field; }

class ValueFieldsAccepted : public testing::TestWithParam<AcceptedField> {};

// Checks agreement between two readers, not the number itself: a mistake common to both would pass
// here, which is why GiveTheirNumbers pins some values. The ASSERT has to come before the
// comparison, because reading.value is dereferenced there.
TEST_P(ValueFieldsAccepted, ReadAsTheDialogueReadsTheSameDigits) {
    const AcceptedField& c = GetParam();
    const ValueReading reading = readValueField(c.field, c.mark);
    ASSERT_TRUE(reading.value) << reading.problem;
    const Working typed = typedAtThePrompt(c.typed);
    EXPECT_TRUE(*reading.value == typed) << c.field;
}

// Several cases sit on a limit whose other side is among the refusals: 18 digits pass and 19 do
// not, 1E306 passes and 1E307 does not. ",000000000000000001" has exactly 18 digits; a 0 before
// the mark would make it 19. Zeros leading the exponent are not held to that limit.
INSTANTIATE_TEST_SUITE_P(
    Forms, ValueFieldsAccepted,
    testing::Values(AcceptedField{"1500", ',', "1500"}, AcceptedField{"-7,5", ',', "-7.5"},
                    AcceptedField{"+7.5", '.', "7.5"}, AcceptedField{"1,5E3", ',', "1.5E3"},
                    AcceptedField{"1.5e+3", '.', "1.5e+3"}, AcceptedField{"2D2", '.', "2D2"},
                    AcceptedField{"2d-2", ',', "2d-2"}, AcceptedField{",5", ',', ".5"},
                    AcceptedField{"5,", ',', "5."}, AcceptedField{"5,E2", ',', "5.E2"},
                    AcceptedField{"0,1", ',', "0.1"}, AcceptedField{"-0", ',', "-0"},
                    AcceptedField{"123456789012345678", ',', "123456789012345678"},
                    AcceptedField{",000000000000000001", ',', ".000000000000000001"},
                    AcceptedField{"1E306", '.', "1E306"}, AcceptedField{"3,5E38", ',', "3.5E38"},
                    AcceptedField{"1E-40", '.', "1E-40"},
                    AcceptedField{"1E-0000000000040", '.', "1E-0000000000040"}));

// Compares with literal numbers, so it does not depend on scanNumber. 2D2 giving 200 shows that D
// introduces a decimal exponent just as E does. The instantiated suite runs as
// Forms/ValueFieldsAccepted, so a test filter has to name this plain one separately.
TEST(ValueFieldsAccepted, GiveTheirNumbers) {
    EXPECT_TRUE(*readValueField("1500", ',').value == Working{1500});
    EXPECT_TRUE(*readValueField("-7,5", ',').value == Working{-7.5});
    EXPECT_TRUE(*readValueField("1,5E3", ',').value == Working{1500});
    EXPECT_TRUE(*readValueField("2D2", '.').value == Working{200});
}

struct RefusedField {
    std::string field;
    char mark;
    std::string problem;  // a part of what is said
};

void PrintTo(const RefusedField& c, std::ostream* out) { *out << c.field; }

class ValueFieldsRefused : public testing::TestWithParam<RefusedField> {};

// The value must be empty and the problem must contain the expected part. Only a substring is
// compared, so the rest of the message can be reworded without touching the cases.
TEST_P(ValueFieldsRefused, SayWhatIsWrong) {
    const RefusedField& c = GetParam();
    const ValueReading reading = readValueField(c.field, c.mark);
    EXPECT_FALSE(reading.value) << c.field;
    EXPECT_THAT(reading.problem, HasSubstr(c.problem)) << c.field;
}

// Where a field has more than one thing wrong, the case also fixes which one is reported:
// "1.000,5" is refused for its point, and "12dm" for its letters rather than for an exponent
// without digits. "0,1E-306" equals 1E-307 and is refused like it. The last field is 2 + 254 = 256
// characters, one over the limit.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ValueFieldsRefused,
    testing::Values(
        RefusedField{"", ',', "vacío"},
        // Thousands separators and the other decimal mark.
        RefusedField{"10.000", ',', "el punto no es la marca decimal"},
        RefusedField{"6.5", ',', "el punto no es la marca decimal"},
        RefusedField{"1,000", '.', "la coma no es la marca decimal"},
        RefusedField{"1.000,5", ',', "el punto no es la marca decimal"},
        RefusedField{"1,000,5", ',', "más de una marca decimal"},
        RefusedField{"1E2,5", ',', "marca decimal en el exponente"},
        // Letters, blanks and signs where no number has them.
        RefusedField{"12a", ',', "no son de un número"}, RefusedField{"U$S 100", ',', "no son de un número"},
        RefusedField{"&H1F", ',', "no son de un número"}, RefusedField{"1 000", ',', "espacio"},
        RefusedField{" 5", ',', "espacio"}, RefusedField{"5 ", ',', "espacio"},
        RefusedField{"1-2", ',', "signo fuera de lugar"}, RefusedField{"--1", ',', "signo fuera de lugar"},
        RefusedField{"5%", ',', "no son de un número"},
        // No digits, or an exponent without them.
        RefusedField{"-", ',', "no tiene cifras"}, RefusedField{",", ',', "no tiene cifras"},
        RefusedField{"E5", ',', "no tiene cifras"}, RefusedField{"12E", ',', "al exponente le faltan"},
        RefusedField{"12E+", ',', "al exponente le faltan"}, RefusedField{"12dm", ',', "no son de un número"},
        RefusedField{"1E5E3", ',', "más de un exponente"},
        // What the dialogue would silently take for 0.
        RefusedField{"1234567890123456789", ',', "más de 18 cifras"},
        RefusedField{"0,000000000000000001", ',', "más de 18 cifras"},
        RefusedField{"1E307", '.', "fuera del alcance"}, RefusedField{"1E325", '.', "fuera del alcance"},
        RefusedField{"1E-307", '.', "fuera del alcance"}, RefusedField{"0,1E-306", ',', "fuera del alcance"},
        // More than a typed line can hold.
        RefusedField{"1E" + std::string(254, '0'), '.', "más de 255 caracteres"}));

// 2 + 253 = 255 characters, the longest length allowed. The 253 zeros are all in the exponent, so
// the limit of 18 digits does not refuse them.
TEST(ValueFieldsAccepted, UpToTheLongestTypedLine) {
    EXPECT_TRUE(readValueField("1E" + std::string(253, '0'), '.').value);
}

// The name becomes the end of the test's name through the lambda at the instantiation, so it must
// be unique among the cases and made only of letters, digits and underscores.
struct CsvCase {
    std::string name;
    std::string bytes;
    char separator;
    // Each row: its line and fields, or a fault as "!line:field:text:problem part".
    std::vector<std::string> expected;
};

std::string described(const std::variant<CsvRecord, CsvFault>& item) {
    if (const auto* record = std::get_if<CsvRecord>(&item)) {
        std::string text = std::to_string(record->line) + ":";
        for (std::size_t i = 0; i < record->fields.size(); ++i) {
            text += (i ? "|" : "") + record->fields[i];
        }
        return text;
    }
    const auto& fault = std::get<CsvFault>(item);
    return "!" + std::to_string(fault.line) + ":" + std::to_string(fault.field) + ":" + fault.text + ":" +
           fault.problem;
}

void PrintTo(const CsvCase& c, std::ostream* out) { *out << c.name; }

class CsvRows : public testing::TestWithParam<CsvCase> {};

// Reads until next() gives nothing. A fault is an item like the others and does not end the loop,
// so the rows after it are checked too. The sizes must match before the second loop, which uses
// one index for both lists.
TEST_P(CsvRows, SplitAsRfc4180Says) {
    const CsvCase& c = GetParam();
    CsvReader reader(c.bytes, c.separator);
    std::vector<std::string> got;
    while (auto item = reader.next()) {
        got.push_back(described(*item));
    }
    ASSERT_EQ(got.size(), c.expected.size()) << testing::PrintToString(got);
    for (std::size_t i = 0; i < got.size(); ++i) {
        // A fault is compared only by its beginning, since the case gives just the start of the
        // problem. A row described starts with its line number, never with '!', so it cannot pass
        // for a fault.
        if (c.expected[i].starts_with("!")) {
            EXPECT_THAT(got[i], testing::StartsWith(c.expected[i])) << i;
        } else {
            EXPECT_EQ(got[i], c.expected[i]) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Quoting, CsvRows,
    testing::Values(
        CsvCase{"Plain", "a;1;2\nb;3;4\n", ';', {"1:a|1|2", "2:b|3|4"}},
        CsvCase{"CrLfAndNoEndAtTheLast", "a;1\r\nb;2", ';', {"1:a|1", "2:b|2"}},
        CsvCase{"EmptyLinesPassedOver", "\n\na;1\r\n\r\nb;2\n\n", ';', {"3:a|1", "5:b|2"}},
        CsvCase{"EmptyFieldsKept", "a;;b;\n", ';', {"1:a||b|"}},
        CsvCase{"QuotedSeparatorAndQuotes", "\"a;\"\"b\"\"\";\"1,5\"\n", ';', {"1:a;\"b\"|1,5"}},
        CsvCase{
            "QuotedLineEndCountsItsLine", "\"two\nlines\",1\nnext,2\n", ',', {"1:two\nlines|1", "3:next|2"}},
        CsvCase{"EmptyQuotedField", "\"\";x\n", ';', {"1:|x"}},
        CsvCase{"TabSeparated", "a b\t1,5\t2\n", '\t', {"1:a b|1,5|2"}},
        CsvCase{"LoneCarriageReturnIsData", "a\rb;1\n", ';', {"1:a\rb|1"}},
        CsvCase{"TextAfterTheClosingQuote", "\"a\"b;1\nc;2\n", ';', {"!1:1:a:hay texto después", "2:c|2"}},
        CsvCase{
            "QuoteInsideAnUnquotedField", "a;1\"5;2\nc;3\n", ';', {"!1:2:1:hay comillas dentro", "2:c|3"}},
        CsvCase{"UnclosedQuoteGivesUpOnlyItsLine",
                "a;\"1;2\nb;3\nc;4\n",
                ';',
                {"!1:2:1;2:las comillas no se cierran", "2:b|3", "3:c|4"}}),
    [](const testing::TestParamInfo<CsvCase>& p) { return p.param.name; });

TEST(CsvRows, ByteOrderMarkIsSkippedOnlyAtTheStart) {
    // The literal is in two pieces because a hex escape takes every hex digit that follows:
    // written together, the 'a' would become part of \xBF.
    EXPECT_EQ(withoutByteOrderMark("\xEF\xBB\xBF"
                                   "a;1"),
              "a;1");
    EXPECT_EQ(withoutByteOrderMark("a;\xEF\xBB\xBF"), "a;\xEF\xBB\xBF");
    // Two of the mark's three bytes are not a mark and stay as data.
    EXPECT_EQ(withoutByteOrderMark("\xEF\xBB"), "\xEF\xBB");
}

struct SeparatorCase {
    std::string firstRows;
    char separator;
};

void PrintTo(const SeparatorCase& c, std::ostream* out) { *out << testing::PrintToString(c.firstRows); }

class SeparatorDetection : public testing::TestWithParam<SeparatorCase> {};

// The expected number of fields is passed in, and the separator that splits the first row into
// that many is chosen. "Casa; norte,1,2,3,4,5" gives two fields by semicolon and six by comma, so
// the comma is taken. Empty input, or a row with no separator in it, gives the semicolon.
TEST_P(SeparatorDetection, FollowsTheFirstRow) {
    EXPECT_EQ(detectSeparator(GetParam().firstRows, fieldsPerRow), GetParam().separator)
        << GetParam().firstRows;
}

INSTANTIATE_TEST_SUITE_P(
    FirstRows, SeparatorDetection,
    testing::Values(SeparatorCase{"a;1;2;3;4;5\n", ';'}, SeparatorCase{"a\t1,5\t2\t3\t4\t5\n", '\t'},
                    SeparatorCase{"a,1.5,2,3,4,5\n", ','},
                    // Decimal commas everywhere: both split it in six, the semicolon wins.
                    SeparatorCase{"x;1,5;2,5;3,5;4,5;5,5\n", ';'},
                    // A name with a semicolon in a comma file.
                    SeparatorCase{"Casa; norte,1,2,3,4,5\n", ','},
                    SeparatorCase{"\"Casa; norte\",1,2,3,4,5\n", ','},
                    // Only the first row counts.
                    SeparatorCase{"a,1,2,3,4,5\nb;1;2;3;4;5;6;7\n", ','},
                    // None splits it in six: the first one it holds.
                    SeparatorCase{"a;b,c\n", ';'}, SeparatorCase{"a,b\n", ','}, SeparatorCase{"sola\n", ';'},
                    SeparatorCase{"", ';'}));

// A line end inside quotes belongs to the field and is passed over, so the third text is judged by
// the \r\n after the 1. Text with no line end at all gives false.
TEST(FirstLineEnd, IsTheLineEndOfTheOutput) {
    EXPECT_TRUE(firstLineEndsWithCarriageReturn("a;1\r\nb\n"));
    EXPECT_FALSE(firstLineEndsWithCarriageReturn("a;1\nb\r\n"));
    EXPECT_TRUE(firstLineEndsWithCarriageReturn("\"a\nb\";1\r\n"));
    EXPECT_FALSE(firstLineEndsWithCarriageReturn("a;1"));
}

struct HeaderCase {
    std::vector<std::string> fields;
    bool header;
};

void PrintTo(const HeaderCase& c, std::ostream* out) { *out << testing::PrintToString(c.fields); }

class HeaderDetection : public testing::TestWithParam<HeaderCase> {};

// Empty value fields are not numbers, so a row of six empty fields passes as a header, and so does
// a short row such as "Edificio", "Costo". A row with a single field has no value field to judge
// and is not a header.
TEST_P(HeaderDetection, WhenNoValueFieldIsANumber) {
    EXPECT_EQ(isHeaderRow(CsvRecord{1, GetParam().fields}, ','), GetParam().header)
        << testing::PrintToString(GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(
    FirstRows, HeaderDetection,
    testing::Values(HeaderCase{{"Edificio", "Costo", "Renta", "Sin", "Con", "Incremento"}, true},
                    HeaderCase{{"", "", "", "", "", ""}, true}, HeaderCase{{"Edificio", "Costo"}, true},
                    // One number is enough for a row, which is then refused.
                    HeaderCase{{"Casa", "1000", "Renta", "Sin", "Con", "Incremento"}, false},
                    HeaderCase{{"Casa", "10.000", "x", "y", "z", "5"}, false},
                    HeaderCase{{"1", "2", "3", "4", "5", "6"}, false}, HeaderCase{{"Edificios"}, false}));

}  // namespace
