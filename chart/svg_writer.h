#pragma once

#include "chart/chart_layout.h"

#include <string>

namespace chart {

// The chart as a standalone SVG document (UTF-8), its size in points and a
// viewBox, so that it scales to whatever box it is shown in. `description`
// becomes its title, which screen readers say.
std::string svgText(const ChartPicture& picture, const std::string& description);

}  // namespace chart
