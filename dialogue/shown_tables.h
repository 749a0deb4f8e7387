#pragma once

#include "dialogue/payback_inputs.h"
#include "dialogue/payback_schedule.h"

// Told of each results table the dialogue shows on the screen, for a
// platform that shows it besides in another form (a chart): its start, each
// row once the row is on the screen, and its end once the foot is.
class ShownTables {
public:
    virtual ~ShownTables() = default;
    virtual void tableStarted() = 0;
    virtual void rowShown(const PaybackRow& row) = 0;
    virtual void tableEnded(const ScheduleEnd& end) = 0;
};
