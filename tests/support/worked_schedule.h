#pragma once

// The worked example's schedule as the chart takes it: the printed table's
// twelve rows, paid back in year 11.

#include "chart/chart_layout.h"

inline chart::Schedule workedExampleSchedule() {
    return {{{0, 10000, 1500},
             {1, 10800, 3075},
             {2, 11664, 4729},
             {3, 12597, 6465},
             {4, 13605, 8288},
             {5, 14693, 10203},
             {6, 15869, 12213},
             {7, 17138, 14324},
             {8, 18509, 16540},
             {9, 19990, 18867},
             {10, 21589, 21310},
             {11, 23316, 23876}},
            11};
}
