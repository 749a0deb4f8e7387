#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// What the program does for one screen update, counted by strace attached
// to it for just that update: every system call, the writes to the terminal
// and their bytes; beside it what a naive full repaint and the least cell
// renderer would send for the same change of the screen.
struct UpdateCensus {
    std::string name;
    bool measured = false;  // false when the case could not be brought about
    std::size_t syscalls = 0;
    std::size_t writes = 0;
    std::size_t bytes = 0;
    std::size_t fullRepaint = 0;
    std::size_t changedCells = 0;
};

// The cases of one terminal type: an echoed digit, Enter and the next
// prompt, the 12-row table, the 101-row table, a resize to 100x30, and the
// continue after a stop (the program runs as a job of a shell with job
// control, which continues it). Needs strace.
std::vector<UpdateCensus> takeUpdateCensus(const std::string& binary, const std::string& term);

}  // namespace bench
