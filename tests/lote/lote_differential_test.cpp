// payback-lote against the dialogue itself: random value sets typed into
// payback in batch use (keys piped in, the report printed to a file) and
// written as CSV rows for payback-lote. Every year's row of --tabla, put
// through the table's pictures and the printer's line rule, must give the
// printed report's table byte for byte; --informes must give the printed
// reports themselves; the summary must hold the last row of the table, and
// the run-time error where the dialogue stops with one.

#include "console/input_line.h"
#include "console/number_scan.h"
#include "console/number_text.h"
#include "dialogue/screen_texts.h"
#include "dialogue/table_texts.h"
#include "lote/csv_records.h"
#include "shell_command.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string dialogueBinary = PAYBACK_BINARY;
const std::string loteBinary = PAYBACK_LOTE_BINARY;

using Typed = std::array<std::string, 5>;

// The five values as typed at the prompts, of every form both read alike.
class ValueSets {
public:
    explicit ValueSets(unsigned seed) : random_(seed) {}

    Typed next() {
        switch (pick(10)) {
            case 0:
            case 1:
            case 2:
            case 3: return realistic();
            case 4: {
                Typed typed = realistic();
                std::swap(typed[2], typed[3]);  // the saving is negative: never paid back
                return typed;
            }
            case 5:
                // A cost that fits, grown past the single range within years.
                return {pick(2) ? "3E38" : "2.5e37", decimal(20, 200, 1), "100", "50", "0"};
            default: {
                Typed typed;
                for (std::string& value : typed) {
                    value = wild();
                }
                return typed;
            }
        }
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    double uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }

    std::string decimal(double low, double high, int maxFraction) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", pick(maxFraction + 1), uniform(low, high));
        return text;
    }

    // The same number in an exponent form, now and then.
    std::string maybeExponent(const std::string& plain) {
        if (pick(4) != 0) {
            return plain;
        }
        static constexpr std::array<const char*, 4> letters{"E", "e", "D", "d"};
        const double value = std::stod(plain);
        char text[64];
        std::snprintf(text, sizeof text, "%.*f%s%+d", pick(4), value / 1000, letters[pick(4)], 3);
        return text;
    }

    Typed realistic() {
        const std::string without = decimal(500, 6000, 2);
        return {maybeExponent(decimal(1000, 100000, 2)), decimal(0, 15, 2), maybeExponent(without),
                maybeExponent(decimal(0, std::stod(without), 2)), decimal(0, 10, 3)};
    }

    std::string wild() {
        // Limits of the single range, and 18 digits that sit so near a halfway
        // point between two singles that rounding twice gives the wrong one.
        static constexpr std::array<const char*, 20> special{"3.4028235E38",
                                                             "3.4028236E38",
                                                             "1E-40",
                                                             "1E-45",
                                                             "-0",
                                                             ".000000000000000001",
                                                             "3.5E38",
                                                             "1E38",
                                                             "5.",
                                                             ".5",
                                                             "0",
                                                             "123456789012345678",
                                                             "128542230105306904E21",
                                                             "332188690663315356E-21",
                                                             "126333349788314710E-36",
                                                             "238209572872551452E-36",
                                                             "729252693361634702E-54",
                                                             "735939913841147021E-54",
                                                             "848875727733507649E19",
                                                             "1E19"};
        switch (pick(7)) {
            case 0: return std::to_string(pick(1000000));
            case 1: return decimal(0, 100000, 7);
            case 2: return decimal(-10, 30, 3);
            case 3: {
                std::string digits;
                for (int d = 0; d < 18; ++d) {
                    digits += static_cast<char>('0' + pick(10));
                }
                return digits + "E" + std::to_string(pick(40) - 60);
            }
            case 4: {
                char text[64];
                std::snprintf(text, sizeof text, "%.3fE%d", uniform(0, 10), pick(80) - 40);
                return text;
            }
            case 5: return special[pick(special.size())];
            default: return decimal(-150, 150, 2);
        }
    }

    std::mt19937 random_;
};

std::string withMark(std::string text, char mark) {
    for (char& c : text) {
        if (c == '.') {
            c = mark;
        }
    }
    return text;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct DialogueRun {
    int status = -1;
    std::string screen;
    std::string report;
};

DialogueRun runDialogue(const Typed& typed, const fs::path& work) {
    std::string keys;
    for (const std::string& value : typed) {
        keys += value + "\r";
    }
    keys += "\rS\rN\r";  // accept the values, print, and end
    const fs::path report = work / "report.prn";
    fs::remove(report);
    const CommandResult run =
        runShell("cd " + shellQuoted(work.string()) + " && printf '%s' " + shellQuoted(keys) +
                 " | PAYBACK_PRINTER=report.prn " + shellQuoted(dialogueBinary) + " 2>/dev/null");
    return DialogueRun{run.status, run.output, fs::exists(report) ? readFile(report) : std::string()};
}

struct LoteRun {
    int status = -1;
    std::string output;
    std::string errors;
};

LoteRun runLote(const std::string& options, const fs::path& csv, const fs::path& work) {
    const fs::path errors = work / "errors.txt";
    const CommandResult run = runShell(shellQuoted(loteBinary) + " " + options + " " +
                                       shellQuoted(csv.string()) + " 2>" + shellQuoted(errors.string()));
    return LoteRun{run.status, run.output, readFile(errors)};
}

std::vector<std::vector<std::string>> csvRows(const std::string& text, char separator) {
    std::vector<std::vector<std::string>> rows;
    CsvReader reader(text, separator);
    while (auto item = reader.next()) {
        rows.push_back(std::get<CsvRecord>(*item).fields);
    }
    return rows;
}

Working numberOf(const std::string& text) {
    InputLine line;
    line.characters = withMark(text, '.');
    for (char& c : line.characters) {
        c = c == ',' ? '.' : c;
    }
    return scanNumber(line);
}

// The printer's line rule: a text that would pass column 80 starts a new
// line, and a line that reaches column 80 ends there.
void printed(std::string& bytes, int& column, const std::string& text) {
    if (column + static_cast<int>(text.size()) > 80) {
        bytes += "\r\n";
        column = 0;
    }
    for (char c : text) {
        bytes += c;
        if (++column == 80) {
            bytes += "\r\n";
            column = 0;
        }
    }
}

// The table rows of one building as the printer gets them, from its --tabla rows.
std::string printedRows(const std::vector<std::vector<std::string>>& rows) {
    std::string bytes;
    for (const auto& row : rows) {
        int column = 0;
        printed(bytes, column, formatField(table_texts::yearPicture, numberOf(row[1])));
        printed(bytes, column, formatField(table_texts::grownCostPicture, numberOf(row[2])));
        printed(bytes, column, formatField(table_texts::savingPicture, numberOf(row[3])));
        bytes += "\r\n";
    }
    return bytes;
}

// The rows of the report's table: after the head's rule line, up to the foot.
std::string reportRows(const std::string& report) {
    const std::string rule = std::string(table_texts::head[3]) + "\r\n";
    const std::size_t start = report.find(rule);
    const std::size_t end = report.rfind(std::string(table_texts::foot));
    if (start == std::string::npos || end == std::string::npos) {
        return "(no table in the report)";
    }
    return report.substr(start + rule.size(), end - start - rule.size());
}

// The printed reports one after another, split where each starts: at the
// top line of its header box.
std::vector<std::string> splitReports(const std::string& bytes) {
    const std::string top = std::string(screen_texts::reportHeaderBox[0]) + "\r\n";
    std::vector<std::string> reports;
    std::size_t start = bytes.find(top);
    while (start != std::string::npos) {
        const std::size_t next = bytes.find("\r\n" + top, start);
        const std::size_t end = next == std::string::npos ? bytes.size() : next + 2;
        reports.push_back(bytes.substr(start, end - start));
        start = next == std::string::npos ? next : end;
    }
    return reports;
}

class LoteAgainstTheDialogue : public testing::Test {
protected:
    TemporaryDirectory scratch_{"payback-lote-differential"};
    const fs::path work_ = scratch_.path;
};

TEST_F(LoteAgainstTheDialogue, RandomValueSetsGiveTheDialoguesRowsReportsAndErrors) {
    constexpr std::size_t buildings = 160;
    ValueSets sets(20261225);
    std::vector<Typed> typed;
    for (std::size_t i = 0; i < buildings; ++i) {
        typed.push_back(sets.next());
    }

    // The spreadsheet's form (semicolons, decimal commas, CR LF, a byte order
    // mark and a header) and the other one (commas, decimal points, LF).
    std::string semicolons =
        "\xEF\xBB\xBF"
        "Edificio;Costo;Renta;Sin medidas;Con medidas;Incremento\r\n";
    std::string commas;
    for (std::size_t i = 0; i < buildings; ++i) {
        const std::string name =
            i % 7 == 3 ? "\"Torre \"\"" + std::to_string(i) + "\"\", sur; B\"" : "E" + std::to_string(i);
        semicolons += name;
        commas += name;
        for (const std::string& value : typed[i]) {
            semicolons += ";" + withMark(value, ',');
            commas += "," + value;
        }
        semicolons += "\r\n";
        commas += "\n";
    }
    const fs::path semicolonFile = work_ / "edificios.csv";
    const fs::path commaFile = work_ / "edificios-comas.csv";
    std::ofstream(semicolonFile, std::ios::binary) << semicolons;
    std::ofstream(commaFile, std::ios::binary) << commas;

    const LoteRun summary = runLote("", semicolonFile, work_);
    const LoteRun summaryOfCommas = runLote("", commaFile, work_);
    const LoteRun table = runLote("--tabla", semicolonFile, work_);
    const LoteRun reports = runLote("--informes", semicolonFile, work_);
    const auto summaryRows = csvRows(summary.output, ';');
    const auto commaRows = csvRows(summaryOfCommas.output, ',');
    const auto tableRows = csvRows(table.output, ';');
    const std::vector<std::string> loteReports = splitReports(reports.output);
    ASSERT_EQ(summaryRows.size(), buildings + 1) << summary.errors;
    ASSERT_EQ(commaRows.size(), buildings + 1) << summaryOfCommas.errors;
    EXPECT_EQ(summaryRows[0],
              (std::vector<std::string>{"edificio", "año", "costo_instalacion", "costo_ahorro", "nota"}));

    std::size_t reportsCompared = 0;
    std::string expectedStops;
    std::size_t tableAt = 1;
    int paidBack = 0, neverPaidBack = 0, stopped = 0;
    for (std::size_t i = 0; i < buildings; ++i) {
        SCOPED_TRACE("building " + std::to_string(i) + ": " + typed[i][0] + " " + typed[i][1] + " " +
                     typed[i][2] + " " + typed[i][3] + " " + typed[i][4]);
        const DialogueRun dialogue = runDialogue(typed[i], work_);
        const std::vector<std::string>& row = summaryRows[i + 1];
        ASSERT_EQ(row.size(), 5u);

        // The other form of the same file gives the same numbers.
        std::vector<std::string> inOtherForm = commaRows[i + 1];
        for (std::size_t f = 1; f < 4; ++f) {
            inOtherForm[f] = withMark(inOtherForm[f], ',');
        }
        EXPECT_EQ(inOtherForm, row);

        std::vector<std::vector<std::string>> rowsOfBuilding;
        while (tableAt < tableRows.size() && tableRows[tableAt][0] == row[0]) {
            rowsOfBuilding.push_back(tableRows[tableAt++]);
        }

        if (dialogue.status != 0) {
            ++stopped;
            const std::string error = "error " + std::to_string(dialogue.status);
            EXPECT_NE(dialogue.screen.find("Error " + std::to_string(dialogue.status) + "  at pgm-ctr:"),
                      std::string::npos);
            EXPECT_EQ(row, (std::vector<std::string>{row[0], "", "", "", error}));
            expectedStops += "payback-lote: línea " + std::to_string(i + 2) + ": " + error + "\n";
            EXPECT_TRUE(dialogue.report.empty());
            continue;
        }
        ASSERT_FALSE(rowsOfBuilding.empty());
        EXPECT_EQ(printedRows(rowsOfBuilding), reportRows(dialogue.report));
        ASSERT_LT(reportsCompared, loteReports.size());
        EXPECT_EQ(loteReports[reportsCompared++], dialogue.report);

        // The summary holds the table's last row.
        const std::vector<std::string>& last = rowsOfBuilding.back();
        EXPECT_EQ(row[2], last[2]);
        EXPECT_EQ(row[3], last[3]);
        const bool reached = !(numberOf(last[3]) < numberOf(last[2]));
        if (reached) {
            ++paidBack;
            EXPECT_EQ(row[1], last[1]);
            EXPECT_EQ(row[4], "");
        } else {
            ++neverPaidBack;
            EXPECT_EQ(last[1], "100");
            EXPECT_EQ(row[1], "");
            EXPECT_EQ(row[4], "no se amortiza");
        }
    }
    EXPECT_EQ(tableAt, tableRows.size());
    EXPECT_EQ(reportsCompared, loteReports.size());
    EXPECT_EQ(reports.errors, expectedStops);
    EXPECT_EQ(table.errors, expectedStops);
    EXPECT_EQ(summary.errors, "");
    const int expectedStatus = stopped > 0 ? 1 : 0;
    EXPECT_EQ(summary.status, expectedStatus);
    EXPECT_EQ(table.status, expectedStatus);
    EXPECT_EQ(reports.status, expectedStatus);
    // The value sets reach every ending the dialogue has.
    EXPECT_GT(paidBack, 0);
    EXPECT_GT(neverPaidBack, 0);
    EXPECT_GT(stopped, 0);
}

}  // namespace

#ifdef PAYBACK_PDF_BINARY
namespace {

// The reports of a sheet through payback-pdf: each building's report on
// pages of its own (a 101-row table takes two).
TEST_F(LoteAgainstTheDialogue, ReportsThroughPaybackPdfGiveOnePageSetPerBuilding) {
    const fs::path csv = work_ / "edificios.csv";
    std::ofstream(csv, std::ios::binary) << "Edificio;Costo;Renta;Sin;Con;Incremento\r\n"
                                            "Corto;1000;0;300;100;0\r\n"
                                            "Nunca;1000;0;100;300;0\r\n"
                                            "Ejemplo;10000;8;3000;1500;5\r\n";
    const fs::path pdf = work_ / "informes.pdf";
    const CommandResult made =
        runShell(shellQuoted(loteBinary) + " --informes " + shellQuoted(csv.string()) + " | " +
                 shellQuoted(PAYBACK_PDF_BINARY) + " " + shellQuoted(pdf.string()) + " 2>/dev/null");
    ASSERT_EQ(made.status, 0);
    const CommandResult info = runShell("pdfinfo " + shellQuoted(pdf.string()));
    EXPECT_NE(info.output.find("\nPages:           4\n"), std::string::npos) << info.output;
    const CommandResult text = runShell("pdftotext -layout " + shellQuoted(pdf.string()) + " -");
    std::vector<std::string> pageStarts;
    std::istringstream pages(text.output);
    for (std::string page; std::getline(pages, page, '\f');) {
        pageStarts.push_back(page.substr(0, page.find('\n')));
    }
    // Pages 1, 2 and 4 start with the header box; page 3 goes on with the rows.
    ASSERT_GE(pageStarts.size(), 4u);
    EXPECT_NE(pageStarts[0].find("╔"), std::string::npos);
    EXPECT_NE(pageStarts[1].find("╔"), std::string::npos);
    EXPECT_EQ(pageStarts[2].find("╔"), std::string::npos);
    EXPECT_NE(pageStarts[3].find("╔"), std::string::npos);
}

}  // namespace
#endif
