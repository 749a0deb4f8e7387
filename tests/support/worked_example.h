#pragma once

// The worked example as the screen shows it and the printer receives it:
// 10000 at 8 %, fuel 3000 without and 1500 with the measures, rising 5 % a
// year; paid back in year 11.

#include <string>
#include <vector>

#include "dialogue_pictures.h"

namespace e2e {

inline const std::vector<std::string> workedExample = {"10000", "8", "3000", "1500", "5"};

struct RowFields {
    const char* year;
    const char* cost;
    const char* saving;
};
// The stored values of each year through the field rules (half away from
// zero on the 16-digit text): cost 12597.1201171875 shows 12597, saving
// 4728.75 shows 4729.
inline const std::vector<RowFields> workedExampleRows = {
    {"0", "10000", "1500"},  {"1", "10800", "3075"},   {"2", "11664", "4729"},   {"3", "12597", "6465"},
    {"4", "13605", "8288"},  {"5", "14693", "10203"},  {"6", "15869", "12213"},  {"7", "17138", "14324"},
    {"8", "18509", "16540"}, {"9", "19990", "18867"},  {"10", "21589", "21310"}, {"11", "23316", "23876"},
};

// The head, the twelve rows and the foot, from line 1.
inline Screen workedExampleTable() {
    std::vector<std::string> rows;
    for (const RowFields& row : workedExampleRows) rows.push_back(tableRow(row.year, row.cost, row.saving));
    return withRows(rows);
}

// The printed report, made by hand from the report's texts and the picture
// rules, code page 437 with CR LF.
inline std::string workedExampleReport() {
    std::string bytes = printed::reportHead({" 10000 ", "  8", " 3000 ", " 1500 ", "  5"}) + printed::tableHead();
    for (const RowFields& row : workedExampleRows) bytes += printed::tableRow(row.year, row.cost, row.saving);
    return bytes + printed::tableFoot();
}

}  // namespace e2e
