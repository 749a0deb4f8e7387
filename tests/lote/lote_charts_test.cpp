// payback-lote --grafico as a user runs it: one SVG file per building in
// the folder, each read back by an XML parser (python3's own, as a viewer
// reads it), its points where the building's --tabla rows put them; and
// the reports' charts through payback-pdf --grafico.

#include "shell_command.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the built program through the shell and judges it by what it leaves behind: SVG files,
// table text, exit status and PDF pages. The fixture first writes the Python script into a
// temporary directory; read() then runs it on one SVG and turns the printed lines into a
// ReadChart, while tableRows() turns the --tabla text into numbers per building.
// expectPointsOnTheTablesValues() joins the two by fitting one scale per axis and holding every
// drawn point to it. The PDF test is built only when PAYBACK_PDF_BINARY is defined, and needs
// pdfinfo and pdftotext.
const std::string loteBinary = PAYBACK_LOTE_BINARY;

// Prints the root's tag, the title, then for each series line (a polyline
// of more than the legend's two points) its colour and points, and the
// counts of circles and rectangles.
constexpr const char* reader = R"(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
ns = "{http://www.w3.org/2000/svg}"
print(root.tag)
print(root.find(ns + "title").text)
for line in root.iter(ns + "polyline"):
    points = line.get("points").split()
    if len(points) > 2:
        print(line.get("stroke"), " ".join(points))
print(len(list(root.iter(ns + "circle"))), len(list(root.iter(ns + "rect"))))
)";

// In SVG coordinates, where y grows down the page.
struct Point {
    double x = 0, y = 0;
};

// The map is keyed by stroke colour, so two long polylines of one colour would run together into a
// single vector.
struct ReadChart {
    int status = -1;
    std::string root, title;
    std::map<std::string, std::vector<Point>> lines;  // by colour
    int circles = 0, rects = 0;
    std::string output;
};

struct TableRow {
    double year = 0, cost = 0, saving = 0;
};

// Turns the table's decimal comma into the point strtod expects: "12,5" is read as 12.5. Text that
// starts with no number gives 0 without an error.
double numberIn(std::string field) {
    for (char& c : field) {
        c = c == ',' ? '.' : c;
    }
    return std::strtod(field.c_str(), nullptr);
}

class LoteCharts : public testing::Test {
protected:
    // The unnamed stream closes at the end of the statement, so the script is complete on disk
    // before a test runs it.
    void SetUp() override {
        std::ofstream(work_ / "read.py") << reader;
    }

    // Depends on the script's print order: root tag, title, series lines, then the counts.
    ReadChart read(const fs::path& svg) const {
        const CommandResult run =
            runShell(shellQuoted(PYTHON3) + " " + shellQuoted((work_ / "read.py").string()) + " " +
                     shellQuoted(svg.string()) + " 2>&1");
        ReadChart chart;
        chart.status = run.status;
        chart.output = run.output;
        std::istringstream in(run.output);
        std::getline(in, chart.root);
        std::getline(in, chart.title);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string first;
            words >> first;
            // rfind with position 0 can match only at the start, so this asks whether the line
            // begins with "#". Series lines begin with their colour; the line without one holds
            // the counts, so "14 14" gives 14 circles and 14 rectangles.
            if (first.rfind("#", 0) != 0) {
                chart.circles = std::stoi(first);
                words >> chart.rects;
                continue;
            }
            // Each word is one "x,y" pair: "60.00,312.50" splits at index 5 into 60 and 312.5.
            // Points keep their drawn order, which the comparison by index relies on.
            for (std::string pair; words >> pair;) {
                const std::size_t comma = pair.find(',');
                chart.lines[first].push_back(
                    {std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1))});
            }
        }
        return chart;
    }

    // The --tabla rows of each building.
    static std::map<std::string, std::vector<TableRow>> tableRows(const std::string& table) {
        std::map<std::string, std::vector<TableRow>> rows;
        std::istringstream lines(table);
        std::string line;
        // Drops the header row.
        std::getline(lines, line);
        while (std::getline(lines, line)) {
            std::vector<std::string> fields;
            std::istringstream cells(line);
            // Splits at each semicolon with no regard for quotes, so building names used here must
            // not contain one. An empty last cell is not stored, which leaves such a row short of
            // four fields and out of the result.
            for (std::string cell; std::getline(cells, cell, ';');) {
                fields.push_back(cell);
            }
            if (fields.size() == 4) {
                rows[fields[0]].push_back({numberIn(fields[1]), numberIn(fields[2]), numberIn(fields[3])});
            }
        }
        return rows;
    }

    // Must stay declared before work_: members are initialised in declaration order, and work_ is
    // taken from this one's path.
    TemporaryDirectory scratch_{"payback-lote-charts"};
    const fs::path work_ = scratch_.path;
};

// The points drawn are where one straight scale per axis puts the table's
// values (the SVG's coordinates have two decimals), for both series.
void expectPointsOnTheTablesValues(const ReadChart& chart, const std::vector<TableRow>& rows,
                                   const std::string& name) {
    const std::vector<Point>& cost = chart.lines.at("#004488");
    const std::vector<Point>& saving = chart.lines.at("#ddaa33");
    // The sizes must agree before the loop indexes both series by the row number. The rows must
    // not be empty either, since front() and back() are read below.
    ASSERT_EQ(cost.size(), rows.size()) << name;
    ASSERT_EQ(saving.size(), rows.size()) << name;
    // The scales from the ends: the first and last years, and the least
    // and greatest amounts at the ends of the two series.
    const auto scale = [](double v0, double v1, double p0, double p1) {
        // Needs v0 and v1 to differ. Years 0 to 11 drawn from x 60 to 610 give slope 50 and offset
        // 60, so year 3 belongs at 210.
        const double slope = (p1 - p0) / (v1 - v0);
        return std::pair{slope, p0 - slope * v0};
    };
    const auto [xSlope, xOffset] = scale(rows.front().year, rows.back().year, cost.front().x, cost.back().x);
    std::vector<std::pair<double, double>> ends{{rows.front().cost, cost.front().y},
                                                {rows.back().cost, cost.back().y},
                                                {rows.front().saving, saving.front().y},
                                                {rows.back().saving, saving.back().y}};
    // Sorting by amount puts the least and greatest ends first and last. Fitting through the
    // extremes matters: each coordinate may be off by 0.005 from rounding, and between the two
    // fitted points that error does not grow, whereas beyond them it would.
    std::sort(ends.begin(), ends.end());
    const auto [ySlope, yOffset] =
        scale(ends.front().first, ends.back().first, ends.front().second, ends.back().second);
    // The fit alone would accept a chart drawn upside down; only the sign of the slope tells them
    // apart.
    EXPECT_LT(ySlope, 0) << name << ": amounts rise up the page";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rounding to two decimals can cost 0.005 in the point and as much again in the fitted
        // line, about 0.01 together, so 0.02 leaves room without hiding a misplaced point.
        EXPECT_NEAR(cost[i].x, xSlope * rows[i].year + xOffset, 0.02) << name << " year " << rows[i].year;
        // Compares two drawn values directly, with no fit between them, hence the tighter limit.
        EXPECT_NEAR(saving[i].x, cost[i].x, 0.001) << name << " year " << rows[i].year;
        EXPECT_NEAR(cost[i].y, ySlope * rows[i].cost + yOffset, 0.02) << name << " year " << rows[i].year;
        EXPECT_NEAR(saving[i].y, ySlope * rows[i].saving + yOffset, 0.02) << name << " year " << rows[i].year;
    }
}

TEST_F(LoteCharts, EachBuildingsChartIsAFileThatParsesWithTheTablesValues) {
    const fs::path csv = work_ / "edificios.csv";
    // Each row is a case: paid back, never paid back, flat amounts, a cost above the
    // single-precision maximum (about 3.4E38), and two names with characters that cannot stay in a
    // file name.
    std::ofstream(csv, std::ios::binary) << "Edificio;Costo;Renta;Sin;Con;Incremento\r\n"
                                            "Ejemplo;10000;8;3000;1500;5\r\n"
                                            "Nunca;1000;5;300;400;2\r\n"
                                            "Plano;1000;0;300;300;0\r\n"
                                            "Error;3,5E38;0;1;1;0\r\n"
                                            "a/b;1000;0;300;100;0\r\n"
                                            "A:B;1000;0;300;100;0\r\n";
    // Neither level exists yet, so the run has to create the parent as well.
    const fs::path folder = work_ / "nueva" / "graficos";
    const std::string table = (work_ / "tabla.csv").string();
    const CommandResult withCharts =
        runShell(shellQuoted(loteBinary) + " --tabla --grafico " + shellQuoted(folder.string()) + " " +
                 shellQuoted(csv.string()) + " 2>/dev/null >" + shellQuoted(table));
    EXPECT_EQ(withCharts.status, 1) << "the building in error";
    const CommandResult without =
        runShell(shellQuoted(loteBinary) + " --tabla " + shellQuoted(csv.string()) + " 2>/dev/null");
    std::ifstream tableFile(table, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string tableText((std::istreambuf_iterator<char>(tableFile)),
                                std::istreambuf_iterator<char>());
    EXPECT_EQ(tableText, without.output) << "the table is the same beside the charts";

    // A set, because directory iteration has no specified order.
    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        files.insert(entry.path().filename().string());
    }
    // "a/b" and "A:B" become a_b and A_B, which differ only in case, so the second takes "-2". The
    // building in error gets no file.
    EXPECT_EQ(files,
              (std::set<std::string>{"Ejemplo.svg", "Nunca.svg", "Plano.svg", "a_b.svg", "A_B-2.svg"}));

    std::string tableLf = tableText;
    for (std::size_t at; (at = tableLf.find('\r')) != std::string::npos;) {
        tableLf.erase(at, 1);
    }
    const std::map<std::string, std::vector<TableRow>> rows = tableRows(tableLf);
    // rows counts year 0 too: payback in year 11 means 12 rows, and 100 years without payback
    // means 101.
    struct Expected {
        std::string file, building, sentence;
        std::size_t rows;
        bool ring;
    };
    for (const Expected& e : {Expected{"Ejemplo.svg", "Ejemplo", "Se amortiza en el año 11", 12, true},
                              Expected{"Nunca.svg", "Nunca", "No se amortiza en 100 años", 101, false},
                              Expected{"Plano.svg", "Plano", "No se amortiza en 100 años", 101, false},
                              Expected{"a_b.svg", "a/b", "Se amortiza en el año 4", 5, true},
                              Expected{"A_B-2.svg", "A:B", "Se amortiza en el año 4", 5, true}}) {
        const ReadChart chart = read(folder / e.file);
        ASSERT_EQ(chart.status, 0) << e.file << ": " << chart.output;
        EXPECT_EQ(chart.root, "{http://www.w3.org/2000/svg}svg") << e.file;
        EXPECT_EQ(chart.title, e.building + ". " + e.sentence) << e.file;
        ASSERT_EQ(rows.at(e.building).size(), e.rows) << e.building;
        // A point a year for each series, one of each in the legend, the
        // ring at the payback point and the background.
        EXPECT_EQ(chart.circles, static_cast<int>(e.rows) + 1 + (e.ring ? 1 : 0)) << e.file;
        // Ejemplo has 12 + 1 + 1 = 14 rectangles and as many circles; Nunca, with no ring, has 103
        // rectangles but 102 circles.
        EXPECT_EQ(chart.rects, static_cast<int>(e.rows) + 1 + 1) << e.file;
        // Also guards the lookups by colour in the next call.
        ASSERT_EQ(chart.lines.size(), 2u) << e.file << chart.output;
        expectPointsOnTheTablesValues(chart, rows.at(e.building), e.file);
    }
}

TEST_F(LoteCharts, AFolderThatCannotBeMadeStopsTheRunBeforeAnyOutput) {
    // A regular file stands where the parent folder should be, so creating the folder fails
    // whatever the user's permissions.
    const fs::path plain = work_ / "archivo";
    std::ofstream(plain) << "x";
    const CommandResult run = runShell("printf 'A;1000;0;300;100;0\\n' | " + shellQuoted(loteBinary) +
                                       " --grafico " + shellQuoted((plain / "graficos").string()) + " 2>&1");
    EXPECT_EQ(run.status, 2);
    // With both streams merged, finding the message at position 0 shows that nothing was printed
    // ahead of it.
    EXPECT_EQ(run.output.rfind(
                  "payback-lote: no se pudo crear la carpeta «" + (plain / "graficos").string() + "/»", 0),
              0u)
        << run.output;
}

#ifdef PAYBACK_PDF_BINARY
// The charts in a PDF: the reports through payback-pdf --grafico, a chart
// page after each building's report pages, with its sentence.
TEST_F(LoteCharts, ReportsThroughPaybackPdfGiveAChartPagePerBuilding) {
    const fs::path csv = work_ / "edificios.csv";
    std::ofstream(csv, std::ios::binary) << "Corto;1000;0;300;100;0\n"
                                            "Nunca;1000;0;100;300;0\n"
                                            "Ejemplo;10000;8;3000;1500;5\n";
    const fs::path pdf = work_ / "informes.pdf";
    const CommandResult made = runShell(shellQuoted(loteBinary) + " --informes " + shellQuoted(csv.string()) +
                                        " | " + shellQuoted(PAYBACK_PDF_BINARY) + " --grafico " +
                                        shellQuoted(pdf.string()) + " 2>/dev/null");
    // A plain shell pipeline returns the status of its last command, so this speaks for
    // payback-pdf only.
    ASSERT_EQ(made.status, 0);
    const CommandResult info = runShell("pdfinfo " + shellQuoted(pdf.string()));
    // Corto takes 1 + 1 pages, Nunca 2 + 1 because its table has 101 rows, and Ejemplo 1 + 1. The
    // spaces must match pdfinfo's own padding.
    EXPECT_NE(info.output.find("\nPages:           7\n"), std::string::npos) << info.output;
    const CommandResult text = runShell("pdftotext -layout " + shellQuoted(pdf.string()) + " -");
    std::vector<std::string> pages;
    std::istringstream in(text.output);
    // pdftotext ends each page with a form feed, so each piece is one page.
    for (std::string page; std::getline(in, page, '\f');) {
        pages.push_back(page);
    }
    ASSERT_GE(pages.size(), 7u);
    // Reports on pages 1, 3-4 and 6; each one's chart right after it.
    const std::vector<std::pair<std::size_t, std::string>> charts{
        {1, "Se amortiza en el año 4"}, {4, "No se amortiza en 100 años"}, {6, "Se amortiza en el año 11"}};
    for (std::size_t page = 0; page < 7; ++page) {
        // Indexes count from 0, so these are PDF pages 2, 5 and 7. The check works both ways: a
        // report page holding all three texts fails as well.
        const bool chartPage = page == 1 || page == 4 || page == 6;
        EXPECT_EQ(pages[page].find("Año") != std::string::npos &&
                      pages[page].find("U$S") != std::string::npos &&
                      pages[page].find("amortiza en") != std::string::npos,
                  chartPage)
            << "page " << page + 1 << ":\n"
            << pages[page];
    }
    for (const auto& [page, sentence] : charts) {
        EXPECT_NE(pages[page].find(sentence), std::string::npos) << "page " << page + 1 << ":\n"
                                                                 << pages[page];
    }
}
#endif

}  // namespace
