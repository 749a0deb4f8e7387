// The chart as SVG, read back by an XML parser: well formed, in the SVG
// namespace, scalable by its viewBox, its texts and shapes all there.

#include "chart/chart_layout.h"
#include "chart/svg_writer.h"
#include "shell_command.h"
#include "temporary_directory.h"
#include "worked_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Prints, one a line: the root's tag and viewBox, then each element's tag
// (without the namespace), with its text when it has one.
constexpr const char* reader = R"(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
print(root.tag, root.get("viewBox"))
for element in root.iter():
    tag = element.tag.split("}")[1]
    print(tag + ("\t" + element.text if element.text and element.text.strip() else ""))
)";

struct Parsed {
    int status = -1;
    std::vector<std::string> lines;
};

Parsed parsed(const std::string& svg) {
    const TemporaryDirectory scratch{"payback-svg"};
    const fs::path& dir = scratch.path;
    std::ofstream(dir / "chart.svg", std::ios::binary) << svg;
    std::ofstream(dir / "read.py") << reader;
    const CommandResult run = runShell(shellQuoted(PYTHON3) + " " + shellQuoted((dir / "read.py").string()) + " " +
                                       shellQuoted((dir / "chart.svg").string()) + " 2>&1");
    Parsed result{run.status, {}};
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);) {
        result.lines.push_back(line);
    }
    return result;
}

std::size_t count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST(SvgWriter, TheWorkedExampleParsesWithItsTextsAndPoints) {
    const chart::ChartPicture picture =
        chart::layOutChart(workedExampleSchedule(), "Costo & ahorro <U$S>", 640, 480);
    const Parsed svg = parsed(chart::svgText(picture, "Se amortiza en el año 11"));
    ASSERT_EQ(svg.status, 0) << (svg.lines.empty() ? "" : svg.lines.back());
    ASSERT_FALSE(svg.lines.empty());
    EXPECT_EQ(svg.lines[0], "{http://www.w3.org/2000/svg}svg 0 0 640 480");
    EXPECT_EQ(count(svg.lines, "title\tSe amortiza en el año 11"), 1U);
    for (const char* text : {"text\tCosto & ahorro <U$S>", "text\tSe amortiza en el año 11", "text\tAño",
                             "text\tU$S", "text\tAño 11", "text\tCosto de la instalación",
                             "text\tAhorro acumulado"}) {
        EXPECT_EQ(count(svg.lines, text), 1U) << text;
    }
    // A point per year for each series, one more of each in the legend
    // (the cost's circles, the saving's squares besides the background),
    // and the ring round the payback point.
    EXPECT_EQ(count(svg.lines, "circle"), 12U + 1 + 1);
    EXPECT_EQ(count(svg.lines, "rect"), 12U + 1 + 1);
}

TEST(SvgWriter, ANeverPaidBackScheduleParsesWithoutAMark) {
    chart::Schedule schedule;
    for (int year = 0; year <= 100; ++year) {
        schedule.rows.push_back({year, 1000 * std::pow(1.05, year), -100.0 * (year + 1)});
    }
    const Parsed svg = parsed(chart::svgText(chart::layOutChart(schedule, "Título", 640, 480), "Sin amortizar"));
    ASSERT_EQ(svg.status, 0) << (svg.lines.empty() ? "" : svg.lines.back());
    EXPECT_EQ(count(svg.lines, "text\tNo se amortiza en 100 años"), 1U);
    EXPECT_EQ(count(svg.lines, "circle"), 101U + 1) << "no ring";
}

}  // namespace
