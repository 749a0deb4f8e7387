#pragma once

#include <string>
#include <vector>

namespace bench {

struct EchoRun {
    std::vector<double> microseconds;  // one per timed key
    double bytesPerKey = 0;            // what the program wrote for each timed key
};

struct EchoComparison {
    EchoRun payback;
    EchoRun cat;
};

// The time from a key written to the pseudo-terminal until its echo has been
// read back and the terminal shows it, `keys` times for each program.
//
// payback: digits typed in rounds of ten at the first number prompt, each
// round erased with Backspace, untimed, so the line never fills.
// cat, with the terminal in raw mode and without the line discipline's echo,
// so that the echo is cat's own write: the same rounds, a carriage return,
// untimed, bringing the cursor back after each.
//
// Both run at once and take rounds in turn, so that whatever else the
// machine does weighs on both alike.
EchoComparison compareEcho(const std::string& binary, int keys);

}  // namespace bench
