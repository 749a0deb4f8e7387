#pragma once

// Results tables as the screen shows them when the print offer is asked,
// after their scrolls and wraps, and the printed report of the table whose
// fields overflow.

#include <string>
#include <vector>

#include "dialogue_pictures.h"
#include "worked_example.h"

namespace e2e {

// 1000, 0, 350 and 100: a saving of 250 a year reaches the cost in year 3.
inline const std::vector<std::string> paidBackInYear3 = {"1000", "0", "350", "100", "0"};
inline Screen shortTable() {
    std::vector<std::string> rows;
    for (int year = 0; year <= 3; ++year) rows.push_back(tableRow(std::to_string(year), "1000", std::to_string(250 * (year + 1))));
    return withRows(rows);
}

// 1000, 0, 100 and 300: the saving falls by 200 a year, all 101 rows are
// written; the head and the first 79 rows scroll off the top.
inline const std::vector<std::string> neverPaidBack = {"1000", "0", "100", "300", "0"};
inline std::string fallingSaving(int year) { return std::to_string(-200 * (year + 1)); }
inline Screen longTableAtItsEnd() {
    Screen screen;
    for (int year = 79; year <= 100; ++year) screen.push_back(tableRow(std::to_string(year), "1000", fallingSaving(year)));
    screen.push_back(tableFoot);
    return screen;
}

// A cost whose default text has 13 digits and 21 characters
// (" 1.000137520567E+021 "), the same as the fuel cost without the measures,
// and a capital rate of 1E20 %, whose 100 x stored rate overflows "###"
// with 24 characters. Paid back in year 0; both cells overflow their fields
// and the saving cell no longer fits the line.
inline const std::string hugeCost = "1.000137520567E21";
inline const std::vector<std::string> overfullValues = {hugeCost, "1E20", hugeCost, "0", "0"};
inline const std::string hugeCostOverflow = "%1.000137520567E+021 ";

struct TableCase {
    const char* name;
    std::vector<std::string> values;
    Screen table;  // lines 1 to 24 when the print offer is asked
};

inline std::vector<TableCase> tableCases() {
    return {
        {"PaidBackInYear3NothingScrolls", paidBackInYear3, shortTable()},
        {"WorkedExample", workedExample, workedExampleTable()},
        {"NeverPaidBackScrollsTheHeadAway", neverPaidBack, longTableAtItsEnd()},
        {"OverfullCellsWrapTheRow",
         overfullValues,
         withRows({"      │    0    " + std::string(6, ' ') + hugeCostOverflow + "    ",
                   std::string(7, ' ') + hugeCostOverflow + std::string(9, ' ') + "│"})},
    };
}

// The printed report of the overfull fields, made by hand from the report's
// texts and the picture rules, code page 437 with CR LF.
inline std::string overfullReport() {
    const std::string crlf = "\r\n";
    // The label and the 21-character cost end at column 80: the printer line
    // ends there, and the line end after the value gives an empty line. The
    // 24-character rate does not fit after its label and starts a new line.
    // The saving cell does not fit after the two first cells of the row.
    std::string bytes = printed::reportHead({" 1.000137520567E+021 " + crlf, crlf + "%1.000000053026226E+020 ",
                                             " 1.000137520567E+021 " + crlf, " 0 ", "  0"}) +
                        printed::tableHead();
    bytes += "      \xB3    0    " + std::string(6, ' ') + hugeCostOverflow + "    " + crlf;
    bytes += std::string(7, ' ') + hugeCostOverflow + std::string(9, ' ') + "\xB3" + crlf;
    return bytes + printed::tableFoot();
}

}  // namespace e2e
