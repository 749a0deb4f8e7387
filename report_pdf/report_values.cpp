#include "report_pdf/report_values.h"

#include "dialogue/screen_texts.h"
#include "dialogue/table_texts.h"

#include <array>
#include <cmath>
#include <locale>
#include <sstream>

namespace {

const std::array<std::string_view, 5> valueLabels{
    screen_texts::installationCostPrompt, screen_texts::capitalRatePrompt, screen_texts::fuelCostWithoutPrompt,
    screen_texts::fuelCostWithPrompt, screen_texts::fuelGrowthPrompt};

bool startsWith(const std::string& text, std::string_view start) { return text.compare(0, start.size(), start) == 0; }

// A printed number: its default text, or a picture's digits, with the "%"
// of an overfull picture before it.
bool readNumber(std::string token, double& value) {
    if (!token.empty() && token.front() == '%') {
        token.erase(0, 1);
    }
    if (token.empty()) {
        return false;
    }
    // The printed texts use a point whatever the locale says.
    std::istringstream in(token);
    in.imbue(std::locale::classic());
    in >> value;
    return !in.fail() && in.eof();
}

}  // namespace

void ReportValues::add(const PrinterLine& line) {
    if (tableEnded_) {
        return;
    }
    if (!inTable_) {
        // A value too wide to follow its label starts the next line.
        if (valueGoesOn_ && !line.empty()) {
            valueLines_.push_back(line);
            valueGoesOn_ = false;
        }
        for (const std::string_view label : valueLabels) {
            if (startsWith(line, label)) {
                valueLines_.push_back(line);
                valueGoesOn_ = line.size() == label.size();
            }
        }
        inTable_ = line == table_texts::head[3];
        return;
    }
    if (line == table_texts::foot) {
        tableEnded_ = true;
        return;
    }
    // A cell that does not fit the line starts the next one: a row is
    // whole with its three numbers.
    std::string blanked = line;
    for (char& c : blanked) {
        if (c == '\xB3') {
            c = ' ';
        }
    }
    std::istringstream in(blanked);
    for (std::string token; in >> token;) {
        pendingCells_.push_back(token);
    }
    if (pendingCells_.size() >= 3) {
        addRow();
        pendingCells_.clear();
    }
}

void ReportValues::addRow() {
    std::vector<double> numbers;
    for (const std::string& cell : pendingCells_) {
        double value = 0;
        if (!readNumber(cell, value)) {
            return;
        }
        numbers.push_back(value);
    }
    if (numbers.size() != 3 || numbers[0] < 0 || numbers[0] > chart::lastTableYear || numbers[0] != std::floor(numbers[0])) {
        return;
    }
    rows_.push_back({static_cast<int>(numbers[0]), numbers[1], numbers[2]});
}

chart::Schedule ReportValues::schedule() const {
    chart::Schedule schedule{rows_, std::nullopt};
    if (tableEnded_ && !rows_.empty()) {
        const chart::ScheduleRow& last = rows_.back();
        if (last.year < chart::lastTableYear || last.saving >= last.cost) {
            schedule.paybackYear = last.year;
        }
    }
    return schedule;
}
