// payback-lote's charts: each building's file name made safe on Unix and
// Windows and never used twice, and each chart drawn from the very rows of
// the building's table, beside an output that stays as it was.

#include "lote/building_chart.h"
#include "lote/chart_file_name.h"
#include "lote/command_line.h"
#include "lote/lote_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::Pair;

TEST(ChartFileStem, KeepsTheNameAndMakesItSafe) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Escuela 12", "Escuela 12"},
        {"Liceo Nº 3 (Salto)", "Liceo Nº 3 (Salto)"},
        {"a/b\\c", "a_b_c"},
        {"../../etc/passwd", "___.._etc_passwd"},
        {"..", "__"},
        {".oculto", "_oculto"},
        {"Bloque A.", "Bloque A_"},
        {"Bloque A  ", "Bloque A__"},
        {"<>:\"|?*", "_______"},
        {"línea\nnueva\ttab\x1b[31m\x7f", "línea_nueva_tab_[31m_"},
        {std::string("nul\0o", 5), "nul_o"},
        {"\xff\xfe Latin-1 \xe9", "__ Latin-1 _"},
        {"\xc0\xaf", "__"},       // an overlong '/'
        {"\xed\xa0\x80", "___"},  // a surrogate
        {"ok\xe2\x82", "ok__"},   // cut short at the end
        {"", "edificio"},
        {"CON", "_CON"},
        {"con", "_con"},
        {"Nul.txt", "_Nul.txt"},
        {"aux .csv", "_aux .csv"},
        {"COM1", "_COM1"},
        {"lpt9", "_lpt9"},
        {"COM\xc2\xb9", "_COM\xc2\xb9"},
        {"COM10", "COM10"},
        {"CONSEJO", "CONSEJO"},
        {"PRNa", "PRNa"},
        {std::string(150, 'x'), std::string(100, 'x')},
        // Not cut inside a character: 99 bytes, then a two-byte ñ.
        {std::string(99, 'x') + "ñ", std::string(99, 'x')},
    };
    for (const auto& [building, stem] : cases) {
        EXPECT_EQ(safeFileStem(building), stem) << testing::PrintToString(building);
    }
}

// Names that would be the same file, on a file system that ignores case as
// well, are numbered in the order of the rows; a number never lands on
// another building's own name.
TEST(ChartFileNames, NeverGiveTheSameFileTwice) {
    ChartFileNames names;
    std::vector<std::string> given;
    for (const char* building : {"Escuela", "escuela", "ESCUELA", "Escuela-2", "a/b", "a_b", "", "edificio",
                                 "Ñandú", "ñANDÚ", "Escuela"}) {
        given.push_back(names.nameFor(building));
    }
    EXPECT_THAT(given, ElementsAre("Escuela.svg", "escuela-2.svg", "ESCUELA-3.svg", "Escuela-2-2.svg",
                                   "a_b.svg", "a_b-2.svg", "edificio.svg", "edificio-2.svg", "Ñandú.svg",
                                   "ñANDÚ-2.svg", "Escuela-4.svg"));
}

class KeptCharts final : public ChartSink {
public:
    void chart(const std::string& fileName, const std::string& svg) override {
        files.emplace_back(fileName, svg);
    }
    std::vector<std::pair<std::string, std::string>> files;
};

const std::string sheet =
    "Edificio;Costo;Renta;Sin;Con;Incremento\n"
    "Ejemplo;10000;8;3000;1500;5\n"
    "Roto;10000;8;3000;1500\n"
    "Error;3,5E38;0;1;1;0\n"
    "Nunca;1000;5;300;400;2\n"
    "Justo;1000;0;300;100;0\n"
    "ejemplo;10000;8;3000;1500;5\n";

double numberIn(std::string field) {
    for (char& c : field) {
        c = c == ',' ? '.' : c;
    }
    return std::strtod(field.c_str(), nullptr);
}

// Each building's schedule read back from the --tabla output: its rows,
// and the year it paid back in when its table ends with the saving at the
// cost or before year 100.
std::map<std::string, chart::Schedule> schedulesInTable(const std::string& table) {
    std::map<std::string, chart::Schedule> schedules;
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ';');) {
            fields.push_back(cell);
        }
        EXPECT_EQ(fields.size(), 4u) << line;
        if (fields.size() == 4) {
            schedules[fields[0]].rows.push_back(
                {static_cast<int>(numberIn(fields[1])), numberIn(fields[2]), numberIn(fields[3])});
        }
    }
    for (auto& [name, schedule] : schedules) {
        const chart::ScheduleRow& last = schedule.rows.back();
        if (last.year < 100 || last.saving >= last.cost) {
            schedule.paybackYear = last.year;
        }
    }
    return schedules;
}

// In every form of output the charts are the same, one for each building
// worked out, and the output is the one given without charts.
TEST(LoteCharts, OneForEachBuildingWorkedOutBesideAnUnchangedOutput) {
    std::vector<std::vector<std::pair<std::string, std::string>>> chartsOfEachForm;
    for (const LoteOptions::Output output :
         {LoteOptions::Output::summary, LoteOptions::Output::table, LoteOptions::Output::reports}) {
        LoteOptions options;
        options.output = output;
        KeptCharts charts;
        const LoteResult withCharts = runLote(sheet, options, &charts);
        const LoteResult without = runLote(sheet, options);
        EXPECT_EQ(withCharts.output, without.output);
        EXPECT_EQ(withCharts.errorLines, without.errorLines);
        EXPECT_EQ(withCharts.status, without.status);
        chartsOfEachForm.push_back(charts.files);
    }
    std::vector<std::string> names;
    for (const auto& [name, svg] : chartsOfEachForm[0]) {
        names.push_back(name);
    }
    EXPECT_THAT(names, ElementsAre("Ejemplo.svg", "Nunca.svg", "Justo.svg", "ejemplo-2.svg"));
    EXPECT_EQ(chartsOfEachForm[1], chartsOfEachForm[0]);
    EXPECT_EQ(chartsOfEachForm[2], chartsOfEachForm[0]);
}

// The chart is drawn from the table's own values: the same picture comes
// from the rows read back from --tabla, and a building's sentence says
// what its table says.
TEST(LoteCharts, AreDrawnFromTheTablesRows) {
    LoteOptions options;
    options.output = LoteOptions::Output::table;
    KeptCharts charts;
    const LoteResult table = runLote(sheet, options, &charts);
    const std::map<std::string, chart::Schedule> schedules = schedulesInTable(table.output);
    ASSERT_EQ(charts.files.size(), 4u);
    const std::vector<std::string> buildings{"Ejemplo", "Nunca", "Justo", "ejemplo"};
    for (std::size_t i = 0; i < buildings.size(); ++i) {
        ASSERT_TRUE(schedules.count(buildings[i])) << buildings[i];
        EXPECT_EQ(charts.files[i].second, buildingChartSvg(buildings[i], schedules.at(buildings[i])))
            << buildings[i];
    }
    EXPECT_EQ(schedules.at("Ejemplo").rows.size(), 12u);
    EXPECT_EQ(schedules.at("Nunca").rows.size(), 101u);
    const std::vector<std::pair<std::string, std::string>> sentences{
        {"Ejemplo", "Se amortiza en el año 11"},
        {"Nunca", "No se amortiza en 100 años"},
        {"Justo", "Se amortiza en el año 4"},
    };
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        const std::string& svg = charts.files[i].second;
        EXPECT_NE(svg.find("<title>" + sentences[i].first + ". " + sentences[i].second + "</title>"),
                  std::string::npos)
            << svg.substr(0, 300);
    }
}

// The building's name is the chart's title, cut when it is long; the
// calculation's title stands in for an empty one.
TEST(LoteCharts, TitleIsTheBuildingsName) {
    const chart::Schedule schedule{{{0, 0, 1500}}, 0};
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Escuela & Liceo <2>", ">Escuela &amp; Liceo &lt;2&gt;</text>"},
        {"", ">Cálculo del tiempo de amortización</text>"},
        {std::string(69, 'x') + "ñ", ">" + std::string(69, 'x') + "…</text>"},
        {"Mal\x01\xff", ">Mal?\xEF\xBF\xBD</text>"},
    };
    for (const auto& [building, text] : cases) {
        EXPECT_THAT(buildingChartSvg(building, schedule), testing::HasSubstr(text)) << building;
    }
}

TEST(CommandLine, ChartFolder) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--grafico", "graficos", "e.csv"}, "graficos"},
        {{"--tabla", "--grafico=g/h", "e.csv"}, "g/h"},
        {{"--grafico", "-", "e.csv"}, "-"},
    };
    for (const auto& [arguments, folder] : cases) {
        const CommandLine line = readCommandLine(arguments);
        EXPECT_EQ(line.action, CommandLine::Action::run) << line.problem;
        EXPECT_EQ(line.chartFolder, folder);
        EXPECT_EQ(line.file, "e.csv");
    }
    EXPECT_EQ(readCommandLine({"e.csv"}).chartFolder, std::nullopt);
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--grafico"}, {"--grafico="}, {"--grafico", ""}}) {
        const CommandLine line = readCommandLine(arguments);
        EXPECT_EQ(line.action, CommandLine::Action::refuse) << testing::PrintToString(arguments);
        EXPECT_THAT(line.problem, testing::HasSubstr("--grafico"));
    }
}

}  // namespace
