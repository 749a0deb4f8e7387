#pragma once

// The random plan of a session: its setup, then chunk after chunk of keys
// (every byte value, the escape sequences of common keys, pasted bursts,
// answers to the questions) and resizes, following the dialogue as far as
// the keys sent and the screen tell.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "session_plan.h"

namespace soak {

class Planner {
public:
    Planner(std::uint64_t seed, int maxKeys) : random_(seed), maxKeys_(maxKeys) {}

    SessionSetup setup();

    // The next steps: a resize, or a chunk of keys of at most the given
    // count and a pause to read the screen. The question the screen shows
    // waiting, with what is typed at it, puts the planner's idea of the
    // dialogue right when the keys have taken it elsewhere.
    std::vector<Step> next(int keysLeft, Question waiting, const std::string& typed);

private:
    // The dialogue as the keys sent so far have led it: five values, the
    // confirmation ("N" asks for the values again), the print offer, the
    // continue offer (only "S" goes on).
    enum class Stage { value, confirmation, printOffer, continueOffer };

    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    template <typename T>
    const T& pick(const std::vector<T>& from);

    Resize randomResize();
    char anyByte();
    char printable() { return static_cast<char>(uniform(0x20, 0x7E)); }
    std::string commonAnswer(int prompt);
    std::string randomNumber(int prompt);
    std::string anyNumberText();
    std::string calculation();
    std::string paste(int budget);

    void follow(Stage stage, const std::string& typed);
    static bool isYes(const std::string& line) { return line == "S" || line == "s"; }
    // What rubs out the line typed so far: it holds at most 255 characters.
    std::string rubOut() const { return std::string(std::min<std::size_t>(line_.size(), 256), '\x7f'); }
    void endLine();
    void add(SendKeys& chunk, const std::string& bytes, int keys);
    void addAnswer(SendKeys& chunk, const std::string& answer);
    void addAction(SendKeys& chunk);

    std::mt19937_64 random_;
    int maxKeys_;
    int keysLeft_ = 0;
    Stage stage_ = Stage::value;
    int valuesTaken_ = 0;
    std::string line_;  // typed since the last Enter, as far as the planner can tell
};

// The seed of one session, well apart from its neighbours' (splitmix64).
std::uint64_t sessionSeed(std::uint64_t seed, int session);

}  // namespace soak
