#pragma once

// The soak's command line.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "terminal_session.h"

namespace soak {

using namespace std::chrono_literals;

struct Options {
    int sessions = 500;
    int maxKeys = 3000;
    std::uint64_t seed = 1;
    int first = 0;
    int jobs = 1;
    std::string binary = PAYBACK_BINARY;
    std::filesystem::path logDir = ".";
    std::chrono::milliseconds endTimeout = 20s;
    bool verbose = false;  // a line on each session
    bool logAll = false;   // a log of every session, not only of the failed ones
    std::optional<std::filesystem::path> replay{};  // a failed session's log, sent again
};

}  // namespace soak
