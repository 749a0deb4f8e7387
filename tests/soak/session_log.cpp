/*
 * Turns a session into a text log and reads the steps back from one. A log opens with the commands
 * that repeat the session and the account of its failures; after the line "plan:" each step stands
 * on a line of its own, a word followed by its values. readReplay skips all that comes before that
 * line and rebuilds the setup and the steps from the rest, with unhex undoing what hex did to the
 * key bytes.
 */
#include "session_log.h"

#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace soak {

std::string hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xC3 is negative and would give a negative index
        // into the digits. The Escape byte 0x1B becomes "1b".
        const auto byte = static_cast<unsigned char>(c);
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

std::string unhex(std::string_view text) {
    std::string bytes;
    // A lone last digit is dropped; two characters that begin no hexadecimal number make std::stoi
    // throw.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16));
    }
    return bytes;
}

Replay readReplay(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    Replay replay;
    // The steps alone decide how long a replay lasts, so the key count must not cut it short.
    replay.setup.keysToSend = std::numeric_limits<int>::max();
    bool inPlan = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "plan:") {
            inPlan = true;
            continue;
        }
        if (!inPlan) continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "printer") {
            std::string name;
            words >> name;
            replay.setup.defaultPrinter = name == "default";
        } else if (word == "keys") {
            std::string bytes;
            int keys = 0;
            words >> bytes >> keys;
            replay.steps.emplace_back(SendKeys{unhex(bytes), keys});
        } else if (word == "resize") {
            Resize size{};
            words >> size.rows >> size.cols;
            replay.steps.emplace_back(size);
        } else if (word == "pause") {
            long long length = 0;
            words >> length;
            replay.steps.emplace_back(Pause{std::chrono::milliseconds(length)});
        } else if (word == "end") {
            std::string how;
            words >> how;
            // Only a signal has a value to read back, its number; "break-key" and "program" both
            // lead to the break key.
            if (how == "signal") {
                replay.setup.endWay = EndWay::signal;
                words >> replay.setup.endSignal;
            } else {
                // The program's own end may not come at the same key again: the break ends it then.
                replay.setup.endWay = EndWay::breakKey;
            }
        }
    }
    return replay;
}

void writeSessionLog(const Options& options, const SessionResult& result, const std::string& stepLog) {
    // The name is made of seed and session, so running the same pair again into the same directory
    // replaces the log.
    const std::filesystem::path path =
        options.logDir / ("payback-soak-seed" + std::to_string(options.seed) + "-session" +
                          std::to_string(result.session) + ".log");
    std::ofstream out(path);
    out << "payback_soak --seed " << options.seed << " --keys " << options.maxKeys << " --first " << result.session
        << " --sessions 1\n"
        << "payback_soak --replay " << path.string() << "\n"
        << result.account << "\nplan:\n"
        << stepLog;
    if (result.failed()) {
        std::fprintf(stderr, "session %d failed (%s%s%s%s%s%s); log in %s\n", result.session,
                     result.crash ? "crash " : "", result.hang ? "hang " : "", result.modesNotRestored ? "modes " : "",
                     result.strayFiles ? "stray-files " : "", result.sanitizerReport ? "sanitizer " : "",
                     result.unknownStatus ? "status " : "", path.c_str());
    }
}

}  // namespace soak
