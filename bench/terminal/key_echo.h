#pragma once

#include <string>
#include <vector>

namespace bench {

struct EchoRun {
    std::vector<double> microseconds;  // one per timed key
    double bytesPerKey = 0;            // what the program wrote for each timed key
};

// The time from a key written to the pseudo-terminal until its echo has been
// read back and the terminal shows it, for each of the keys. Digits are typed
// in rounds of ten at the first number prompt; each round is erased with
// Backspace, untimed, so the line never fills.
EchoRun paybackEcho(const std::string& binary, int keys);

// The same for `cat` with the terminal in raw mode and without the line
// discipline's echo: the echo is cat's own write. A carriage return, untimed,
// brings the cursor back after each round.
EchoRun catEcho(int keys);

}  // namespace bench
