#pragma once

// The road of one calculation with 1000, 0, 300, 100 and 0, as the terminal
// shows it and as the printer receives it.

#include <string>
#include <vector>

#include "dialogue_pictures.h"

namespace e2e {

inline const std::vector<std::string> typedValues = {"1000", "0", "300", "100", "0"};

// Cost 1000 never grows at 0 %; the saving grows by 300 - 100 a year and
// reaches the cost in year 4. Year in 3 positions, cost and saving in 7.
inline const std::vector<std::string> tableOnScreen = withRows({
    "      │    0             1000               200         │",
    "      │    1             1000               400         │",
    "      │    2             1000               600         │",
    "      │    3             1000               800         │",
    "      │    4             1000              1000         │",
});

// The printed report in code page 437, every line ended by CR LF: the
// values echoed as the printer's number texts.
inline std::string expectedReport() {
    return printed::reportHead({" 1000 ", "  0", " 300 ", " 100 ", "  0"}) + printed::tableHead() +
           printed::tableRow("0", "1000", "200") + printed::tableRow("1", "1000", "400") +
           printed::tableRow("2", "1000", "600") + printed::tableRow("3", "1000", "800") +
           printed::tableRow("4", "1000", "1000") + printed::tableFoot();
}

}  // namespace e2e
