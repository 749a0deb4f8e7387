#pragma once

#include <string>
#include <vector>

namespace bench {

// From the fork and exec of the program to the complete title screen on
// the terminal (the six title lines and the first prompt at the cursor), in
// milliseconds, once per run.
std::vector<double> paybackStartUpTimes(const std::string& binary, int runs);

// For scale: from the fork and exec of /bin/echo to its word on the terminal.
std::vector<double> echoStartUpTimes(int runs);

}  // namespace bench
