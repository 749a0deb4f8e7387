#pragma once

// Stored values beyond the single range as the screen shows them: the
// run-time error report follows the output of the unfinished statement,
// after a line end of its own, in light grey on black.

#include <string>
#include <vector>

#include "dialogue_colours.h"
#include "dialogue_pictures.h"

namespace e2e {

// The year cell of year 0 as the screen shows it.
inline const std::string yearZeroCell = "      │    0    ";

struct StoreFault {
    const char* name;
    std::vector<std::string> values;  // typed in order; the last one or the table faults
    bool accepted;                    // the values are accepted at the confirmation
    Screen beforeReport;              // what the screen shows when the fault is reported
    int reportLine;
    int position;
};

inline std::vector<StoreFault> storeFaults() {
    // Lines 1 to 4 the head, the rows from line 5.
    const auto table = [](std::vector<std::string> rows) {
        Screen screen = tableHead;
        screen.insert(screen.end(), rows.begin(), rows.end());
        return screen;
    };
    // The entry stays on its line; the line end after it and the one of the
    // report leave an empty line.
    const auto afterEntry = [](const char* name, std::vector<std::string> values, int position) {
        Screen entered = entryScreen(values);
        if (values.size() < prompts.size()) entered.pop_back();  // no next prompt
        const int reportLine = firstPromptLine + static_cast<int>(values.size()) + 1;
        return StoreFault{name, values, false, entered, reportLine, position};
    };
    std::vector<StoreFault> cases;
    // Year 0 is written in full (3E38 shown through the overflow marker);
    // in year 1 the cost 4.5E38 does not fit a single and no field of that
    // row is written: the report's line end leaves line 6 empty.
    cases.push_back({"GrownCostOfYearOne",
                     {"3E38", "50", "300", "100", "0"},
                     true,
                     table({yearZeroCell + "      %3.000000005497756E+038     " + "           200         │"}),
                     7,
                     416});
    // The largest single is no fault; the fuel saving 3E38 - (-1E38) of
    // year 0 is, once the year and the cost have been written: the report's
    // line end ends that unfinished row.
    cases.push_back({"YearlySavingOfYearZero",
                     {"3.4028235E38", "0", "3E38", "-1E38", "0"},
                     true,
                     table({yearZeroCell + "      %3.402823466385289E+038     "}),
                     6,
                     490});
    cases.push_back(afterEntry("CostOf1E39", {"1E39"}, 117));
    cases.push_back(afterEntry("CostJustPastTheLargestSingle", {"3.4028236E38"}, 117));
    cases.push_back(afterEntry("CapitalRate", {"1000", "-1E39"}, 134));
    cases.push_back(afterEntry("FuelCostWithout", {"1000", "5", "1E39"}, 168));
    cases.push_back(afterEntry("FuelCostWith", {"1000", "5", "300", "-3.5E38"}, 185));
    cases.push_back(afterEntry("FuelGrowth", {"1000", "5", "300", "100", "1E306"}, 202));
    return cases;
}

}  // namespace e2e
