#pragma once

#include "console/numeric_types.h"
#include "console/run_time_error.h"
#include "dialogue/payback_schedule.h"

#include <array>
#include <optional>
#include <string>

// A building's payback worked out by the dialogue's own code: the five
// values stored as the dialogue stores what is typed, then its schedule.
// A run-time error that would end the dialogue ends only this building.
struct BuildingPayback {
    ScheduleEnd end;
    std::optional<RunTimeError> error;
};

BuildingPayback workOutBuilding(const std::array<Working, 5>& values, ScheduleRows& rows);

// The bytes of the building's printed report, as the dialogue sends them to
// its printer; or the run-time error that would stop the dialogue first.
struct BuildingReport {
    std::string bytes;
    std::optional<RunTimeError> error;
};

BuildingReport printBuildingReport(const std::array<Working, 5>& values);
