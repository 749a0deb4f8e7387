#pragma once

#include "console/numeric_types.h"
#include "lote/csv_records.h"

#include <array>
#include <cstddef>
#include <string>
#include <variant>

// A building's row: its name and its five values as read, in the order the
// dialogue asks them (installation cost, return on capital %, fuel cost
// without and with the measures, rise of the fuel price %).
struct BuildingRow {
    std::size_t line = 0;
    std::string name;
    std::array<Working, 5> values{};
};

// A row refused: the line, the field (counted from 1), its text, and why.
struct RowRefusal {
    std::size_t line = 0;
    std::size_t field = 0;
    std::string text;
    std::string problem;
};

inline constexpr std::size_t fieldsPerRow = 6;

// The record read as a building, or the first thing wrong with it: a field
// missing or too many, else the first value field that is not a number.
std::variant<BuildingRow, RowRefusal> readBuildingRow(const CsvRecord& record, char decimalMark);

// A first row is a header when none of its value fields is a number.
bool isHeaderRow(const CsvRecord& record, char decimalMark);

// The refusal's line on standard error, without its line end.
std::string refusalLine(const RowRefusal& refusal);
