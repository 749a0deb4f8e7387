#pragma once

// A session's log: every step as it was sent, readable again to send the
// same steps once more.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "session_plan.h"
#include "session_runner.h"
#include "soak_options.h"

namespace soak {

// The bytes as hexadecimal digits, two a byte, and back.
std::string hex(std::string_view bytes);
std::string unhex(std::string_view text);

// The steps of a log written by an earlier session, to be sent again.
struct Replay {
    SessionSetup setup;
    std::vector<Step> steps;
};

Replay readReplay(const std::filesystem::path& path);

// Writes the log of a session into the log directory: how to run it again,
// what went wrong and its steps; a failure is also told on stderr.
void writeSessionLog(const Options& options, const SessionResult& result, const std::string& stepLog);

}  // namespace soak
