// payback-lote's whole run on an input held in memory: the refused rows
// with their line and field, the output's form, the notes, and the
// command line.

#include "lote/command_line.h"
#include "lote/csv_output.h"
#include "lote/lote_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing::ElementsAre;

// The last five columns hold words where a data row has numbers, so this row passes as a header
// when it comes first and is refused anywhere later.
const std::string header = "Edificio;Costo;Renta;Sin;Con;Incremento\n";
// In year n the cost is 10000 × 1.08^n and the saving is the sum of 1500 × 1.05^k for k from 0 to
// n. Year 10 gives about 21589 against 21310, still short; year 11 gives 23316 against 23876, so
// the answer is 11.
const std::string workedExample = "Casa;10000;8;3000;1500;5\n";

struct RefusedRow {
    std::string name;
    std::string input;
    std::string errorLine;
};

// googletest finds this overload through the argument's type and shows the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const RefusedRow& row, std::ostream* out) { *out << row.name; }

class RefusedRows : public testing::TestWithParam<RefusedRow> {};

// The refused row is said once with its line and field, and the rows around
// it are still worked out.
TEST_P(RefusedRows, AreSaidWithTheirLineAndFieldAndTheOthersGoOn) {
    const RefusedRow& c = GetParam();
    const LoteResult result = runLote(header + workedExample + c.input + workedExample, LoteOptions{});
    EXPECT_THAT(result.errorLines, ElementsAre(c.errorLine));
    // One refused row is enough for status 1, although the other two gave results.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output,
              "edificio;año;costo_instalacion;costo_ahorro;nota\n"
              "Casa;11;23316,388671875;23875,689453125;\n"
              "Casa;11;23316,388671875;23875,689453125;\n");
}

// Fields are counted from 1 with the name as the first. A short row is told by the first field it
// lacks (5 present, so field 6) and a long one by the first it has too many (field 7). The number
// of 19 digits is one past the limit of 18, and the text of 70 letters is cut to 60 and an
// ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedRows,
    testing::Values(
        RefusedRow{
            "ThousandsSeparator", "B;10.000;8;3000;1500;5\n",
            "payback-lote: línea 3, campo 2 («10.000»): el punto no es la marca decimal de este archivo, que "
            "es la coma, y no se aceptan separadores de miles"},
        RefusedRow{"EmptyField", "B;10000;8;;1500;5\n",
                   "payback-lote: línea 3, campo 4 («»): el campo está vacío"},
        RefusedRow{"Letters", "B;10000;8;3000;1500;5%\n",
                   "payback-lote: línea 3, campo 6 («5%»): tiene caracteres que no son de un número"},
        RefusedRow{"SecondMark", "B;10000;8,5,1;3000;1500;5\n",
                   "payback-lote: línea 3, campo 3 («8,5,1»): hay más de una marca decimal"},
        RefusedRow{
            "MissingField", "B;10000;8;3000;1500\n",
            "payback-lote: línea 3, campo 6 («»): falta el campo: la fila tiene 5 y son 6 (el nombre y cinco "
            "valores)"},
        RefusedRow{
            "ExtraField", "B;10000;8;3000;1500;5;x\n",
            "payback-lote: línea 3, campo 7 («x»): sobra el campo: la fila tiene 7 y son 6 (el nombre y "
            "cinco valores)"},
        RefusedRow{"TooManyDigits", "B;1234567890123456789;8;3000;1500;5\n",
                   "payback-lote: línea 3, campo 2 («1234567890123456789»): tiene más de 18 cifras, que el "
                   "programa leería como 0"},
        // A quoted name over two lines: the row is told by the line it starts on.
        RefusedRow{"WithAQuotedLineEnd", "\"B\nnorte\";1;2;3;4;x\n",
                   "payback-lote: línea 3, campo 6 («x»): tiene caracteres que no son de un número"},
        RefusedRow{"UnclosedQuote", "B;\"10000;8;3000;1500;5\n",
                   "payback-lote: línea 3, campo 2 («10000;8;3000;1500;5»): las comillas no se cierran"},
        // Control characters (a line end in quotes, an escape) are shown as '?'.
        RefusedRow{"ControlCharacters", "B;\"1\n\x1b[2J\";8;3000;1500;5\n",
                   "payback-lote: línea 3, campo 2 («1??[2J»): tiene caracteres que no son de un número"},
        // A long field is shown by its start.
        RefusedRow{"LongText", "B;" + std::string(70, 'x') + ";8;3000;1500;5\n",
                   "payback-lote: línea 3, campo 2 («" + std::string(60, 'x') +
                       "…»): tiene caracteres que no son de un número"}),
    [](const testing::TestParamInfo<RefusedRow>& p) { return p.param.name; });

TEST(LoteRun, AHeaderIsSkippedOnlyAsTheFirstRow) {
    // As the second row the header is read as data. Its name may be any text, so the first refusal
    // is at field 2, and the row gets that one message although its other values are words too.
    const LoteResult result = runLote(workedExample + header, LoteOptions{});
    EXPECT_THAT(
        result.errorLines,
        ElementsAre("payback-lote: línea 2, campo 2 («Costo»): tiene caracteres que no son de un número"));
}

TEST(LoteRun, NotesSayWhenTheSavingNeverCatchesUpOrTheDialogueWouldStop) {
    // A float ends near 3.4E38. "Entrada" passes it with the cost as typed, while "Tabla" can be
    // read and passes it in year 1, at 3E38 × 1.5 = 4.5E38. "Cero" is paid back in year 0, and
    // "Justo" in year 4 because 5 × 200 equals the cost: a tie counts as paid back.
    const LoteResult result = runLote(
        "Nunca;10000;8;1500;3000;5\n"
        "Entrada;3,5E38;0;1;1;0\n"
        "Tabla;3E38;50;100;50;0\n"
        "Cero;0;8;3000;1500;5\n"
        "Justo;1000;0;300;100;0\n",
        LoteOptions{});
    // "Nunca" leaves its year empty but still gives the amounts of year 100, the last one worked
    // out: 10000 × 1.08^100 is about 21997608. The rows with an error give no amounts.
    EXPECT_EQ(result.output,
              "edificio;año;costo_instalacion;costo_ahorro;nota\n"
              "Nunca;;21997608;-4112289,75;no se amortiza\n"
              "Entrada;;;;error 6\n"
              "Tabla;;;;error 6\n"
              "Cero;0;0;1500;\n"
              "Justo;4;1000;1000;\n");
    // Notes belong to the output, so the error lines stay empty while the status is still 1.
    EXPECT_TRUE(result.errorLines.empty());
    EXPECT_EQ(result.status, 1);
}

TEST(LoteRun, OutputKeepsTheInputsSeparatorDecimalMarkAndLineEnd) {
    struct Case {
        std::string input;
        LoteOptions options;
        std::string output;
    };
    // 1234.56 becomes the nearest float, 1234.56005859375, and a saving of 200 a year first covers
    // it in year 6, at 7 × 200 = 1400. The byte order mark stands in a literal of its own because
    // the hex escape would otherwise take the "A" as another digit.
    const std::vector<Case> cases{
        {"\xEF\xBB\xBF"
         "A,1234.56,0,300,100,0\r\n",
         {},
         "edificio,año,costo_instalacion,costo_ahorro,nota\r\nA,6,1234.56005859375,1400,\r\n"},
        {"A\t1234,56\t0\t300\t100\t0\n",
         {},
         "edificio\taño\tcosto_instalacion\tcosto_ahorro\tnota\nA\t6\t1234,56005859375\t1400\t\n"},
        // Said outright: the comma inside quotes in a comma file.
        {"\"A, sur\",\"1234,56\",0,300,100,0\n",
         {LoteOptions::Output::summary, ','},
         "edificio,año,costo_instalacion,costo_ahorro,nota\n\"A, sur\",6,\"1234,56005859375\",1400,\n"},
        {"A;1234.56;0;300;100;0\n",
         {LoteOptions::Output::summary, '.'},
         "edificio;año;costo_instalacion;costo_ahorro;nota\nA;6;1234.56005859375;1400;\n"},
        {"\"Dice \"\"hola\"\"\";1000;0;300;100;0\n",
         {},
         "edificio;año;costo_instalacion;costo_ahorro;nota\n\"Dice \"\"hola\"\"\";4;1000;1000;\n"},
        {"", {}, "edificio;año;costo_instalacion;costo_ahorro;nota\n"},
    };
    for (const Case& c : cases) {
        const LoteResult result = runLote(c.input, c.options);
        EXPECT_EQ(result.output, c.output) << c.input;
        EXPECT_EQ(result.status, 0) << c.input;
    }
}

TEST(LoteRun, TableGivesEveryYearAndTheRowsBeforeAStop) {
    LoteOptions options;
    // Row B doubles from 1E38 to 2E38 in year 1, and 4E38 in year 2 no longer fits a float, so the
    // years 0 and 1 are kept. A table has no note column, so the stop goes to the error lines.
    options.output = LoteOptions::Output::table;
    const LoteResult result = runLote("A;1000;0;300;100;0\nB;1E38;100;1;0;0\n", options);
    EXPECT_EQ(result.output,
              "edificio;año;costo_instalacion;costo_ahorro\n"
              "A;0;1000;200\nA;1;1000;400\nA;2;1000;600\nA;3;1000;800\nA;4;1000;1000\n"
              "B;0;9,999999680285692E+037;1\nB;1;1,999999936057138E+038;2\n");
    EXPECT_THAT(result.errorLines, ElementsAre("payback-lote: línea 2: error 6"));
    EXPECT_EQ(result.status, 1);
}

TEST(LoteRun, ReportsAreThePrinterBytesOneAfterAnother) {
    LoteOptions options;
    options.output = LoteOptions::Output::reports;
    const LoteResult one = runLote("A;1000;0;300;100;0\n", options);
    // The middle row fails as its cost is read and must add no byte at all, which makes this
    // output exactly twice the other.
    const LoteResult two = runLote("A;1000;0;300;100;0\nB;3,5E38;0;0;0;0\nA;1000;0;300;100;0\n", options);
    EXPECT_EQ(two.output, one.output + one.output);
    EXPECT_THAT(two.errorLines, ElementsAre("payback-lote: línea 2: error 6"));
    // Header box, two empty lines, five values, an empty line, the table of years 0 to 4.
    EXPECT_EQ(std::count(one.output.begin(), one.output.end(), '\n'), 5 + 2 + 5 + 1 + 4 + 5 + 1);
    EXPECT_THAT(one.output, testing::HasSubstr(" 1000 \r\n"));
}

TEST(NumberText, IsTheProgramsDigitsWithTheFilesMark) {
    // The digits are those of the float itself, not of the decimal text it was written as.
    EXPECT_EQ(numberText(1234.56f, ','), "1234,56005859375");
    // A fraction loses its leading zero, and the negative zero below loses its sign.
    EXPECT_EQ(numberText(-0.5f, '.'), "-.5");
    EXPECT_EQ(numberText(-0.0f, ','), "0");
    EXPECT_EQ(numberText(1e20f, ','), "1,000000020040877E+020");
}

// For help and version the test compares the action alone, so the other members are fillers there.
struct CommandCase {
    std::vector<std::string> arguments;
    CommandLine::Action action;
    LoteOptions::Output output;
    std::optional<char> mark;
    std::optional<std::string> file;
};

TEST(CommandLine, OptionsAndTheFile) {
    using Action = CommandLine::Action;
    using Output = LoteOptions::Output;
    // A lone hyphen counts as a file name, and after "--" even "--tabla" does. Help is taken
    // although another option came before it, and version although a word follows.
    const std::vector<CommandCase> cases{
        {{}, Action::run, Output::summary, std::nullopt, std::nullopt},
        {{"e.csv"}, Action::run, Output::summary, std::nullopt, "e.csv"},
        {{"-"}, Action::run, Output::summary, std::nullopt, "-"},
        {{"--tabla", "e.csv"}, Action::run, Output::table, std::nullopt, "e.csv"},
        {{"e.csv", "--informes"}, Action::run, Output::reports, std::nullopt, "e.csv"},
        {{"--decimal", ",", "e.csv"}, Action::run, Output::summary, ',', "e.csv"},
        {{"--decimal=."}, Action::run, Output::summary, '.', std::nullopt},
        {{"--", "--tabla"}, Action::run, Output::summary, std::nullopt, "--tabla"},
        {{"--tabla", "--help"}, Action::help, Output::summary, std::nullopt, std::nullopt},
        {{"--version", "x"}, Action::version, Output::summary, std::nullopt, std::nullopt},
    };
    for (const CommandCase& c : cases) {
        const CommandLine line = readCommandLine(c.arguments);
        const std::string shown = testing::PrintToString(c.arguments);
        EXPECT_EQ(line.action, c.action) << shown << line.problem;
        if (c.action == Action::run) {
            EXPECT_EQ(line.options.output, c.output) << shown;
            EXPECT_EQ(line.options.decimalMark, c.mark) << shown;
            EXPECT_EQ(line.file, c.file) << shown;
        }
    }
}

TEST(CommandLine, RefusesWhatItCannotDo) {
    // "--decimal" with nothing after it and "--decimal=" with an empty mark are different
    // refusals. The texts are parts of the message, so the words around them may change.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--tabla", "--informes"}, "no van juntas"},
        {{"--decimal"}, "le falta la marca"},
        {{"--decimal", ";"}, "«;» no vale"},
        {{"--decimal="}, "«» no vale"},
        {{"--grande"}, "opción desconocida «--grande»"},
        {{"-x"}, "opción desconocida «-x»"},
        {{"a.csv", "b.csv"}, "sobra el archivo «b.csv»"},
    };
    for (const auto& [arguments, problem] : cases) {
        const CommandLine line = readCommandLine(arguments);
        EXPECT_EQ(line.action, CommandLine::Action::refuse) << testing::PrintToString(arguments);
        EXPECT_THAT(line.problem, testing::HasSubstr(problem));
    }
}

}  // namespace
