#include "planner.h"

#include <signal.h>

#include <array>
#include <utility>

namespace soak {
namespace {

// Escape sequences and characters of keys a terminal sends: arrows in normal
// and application mode, the editing block, function keys, keypad Enter,
// modified keys, Alt+letter, UTF-8 letters.
const std::vector<std::string> namedKeys = {
    "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1bOA", "\x1bOB", "\x1bOC", "\x1bOD",
    "\x1b[H", "\x1b[F", "\x1bOH", "\x1bOF", "\x1b[1~", "\x1b[4~", "\x1b[7~", "\x1b[8~",
    "\x1b[2~", "\x1b[3~", "\x1b[5~", "\x1b[6~",
    "\x1bOP", "\x1bOQ", "\x1bOR", "\x1bOS", "\x1b[11~", "\x1b[12~", "\x1b[13~", "\x1b[14~",
    "\x1b[15~", "\x1b[17~", "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~", "\x1b[23~", "\x1b[24~",
    "\x1b[1;2P", "\x1b[15;5~", "\x1b[1;5C", "\x1b[1;5D", "\x1b[1;3A", "\x1b[1;2B", "\x1b[3;5~",
    "\x1bOM", "\x1bOj", "\x1bOk", "\x1bOp", "\x1bOy",
    "\x1b", "\x1b\x1b", "\x1b[", "\x1bO", "\x1b[Z", "\x1b[200~", "\x1b[201~", "\x1b[I", "\x1b[O",
    "\x7f", "\b", "\r", "\n", "\t",
    "\xc3\xb1", "\xc3\xa1", "\xc3\x91", "\xe2\x82\xac", "\xe2\x94\x80", "\xf0\x9f\x98\x80",
};

const std::vector<std::string> commonAnswers = {"1000\r", "5\r", "S\r", "s\r", "0\r", "100\r", "300\r",
                                                "\r",     "10\r", "-5\r", "1500\r", "3000\r", "8\r"};

}  // namespace

SessionSetup Planner::setup() {
    SessionSetup chosen;
    chosen.defaultPrinter = chance(0.3);
    chosen.keysToSend = uniform(0, maxKeys_);
    chosen.endWay = chance(0.5) ? EndWay::breakKey : EndWay::signal;
    static constexpr std::array<int, 4> breakSignals = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
    chosen.endSignal = breakSignals[static_cast<std::size_t>(uniform(0, 3))];
    return chosen;
}

// The next steps: a resize, or a chunk of keys of at most the given
// count and a pause to read the screen. The question the screen shows
// waiting, with what is typed at it, puts the planner's idea of the
// dialogue right when the keys have taken it elsewhere.
std::vector<Step> Planner::next(int keysLeft, Question waiting, const std::string& typed) {
    if (chance(0.03)) return {randomResize()};
    if (waiting == Question::printOffer) follow(Stage::printOffer, typed);
    if (waiting == Question::continueOffer) follow(Stage::continueOffer, typed);
    keysLeft_ = keysLeft;
    SendKeys chunk;
    const int actions = uniform(1, 8);
    for (int i = 0; i < actions && chunk.keys < keysLeft; ++i) addAction(chunk);
    // Mostly a short look at the screen, sometimes long enough for a
    // table or a printed report to be finished.
    const int pause = chance(0.1) ? uniform(5, 40) : uniform(0, 3);
    return {std::move(chunk), Pause{std::chrono::milliseconds(pause)}};
}

template <typename T>
const T& Planner::pick(const std::vector<T>& from) {
    return from[static_cast<std::size_t>(uniform(0, static_cast<int>(from.size()) - 1))];
}

Resize Planner::randomResize() {
    static const std::vector<Resize> sizes = {{20, 60}, {30, 100}, {25, 80}, {25, 80}, {24, 80},
                                              {25, 79}, {10, 40},  {43, 132}, {26, 81}, {25, 80}};
    return pick(sizes);
}

// Every byte value but the break key, which only ends a session.
char Planner::anyByte() {
    for (;;) {
        const char byte = static_cast<char>(uniform(0, 255));
        if (byte != breakKeyByte) return byte;
    }
}

// A common answer; at the rates mostly one that is a rate, since a cost
// taken as a percentage soon overflows the table.
std::string Planner::commonAnswer(int prompt) {
    static const std::vector<std::string> rates = {"5\r", "0\r", "8\r", "S\r", "-5\r", "10\r", "3.5\r"};
    return (prompt == 1 || prompt == 4) && chance(0.9) ? pick(rates) : pick(commonAnswers);
}

// A value for the given prompt (0 to 4, the rates are 1 and 4; -1 for
// none in particular): mostly one a user would type there, sometimes any
// number text at all.
std::string Planner::randomNumber(int prompt) {
    const bool rate = prompt == 1 || prompt == 4;
    if (prompt >= 0 && chance(rate ? 0.97 : 0.9)) {
        if (rate) {
            return chance(0.8) ? std::to_string(uniform(-10, 25))
                               : std::to_string(uniform(0, 30)) + "." + std::to_string(uniform(0, 9));
        }
        return chance(0.8) ? std::to_string(uniform(0, 50000)) : std::to_string(uniform(-500, 500));
    }
    return anyNumberText();
}

std::string Planner::anyNumberText() {
    std::string number;
    // Values beyond the single range end the run with error 6, so they are rare.
    if (chance(0.03)) return chance(0.5) ? "3.4028236E38" : "1E39";
    switch (uniform(0, 7)) {
    case 0:
        number = std::to_string(uniform(-1000, 10000));
        break;
    case 1:
        number = std::to_string(uniform(0, 999)) + "." + std::to_string(uniform(0, 99999));
        break;
    case 2:
        number = std::to_string(uniform(1, 9)) + (chance(0.5) ? "E" : "D") + std::to_string(uniform(-45, 30));
        break;
    case 3:
        number = std::to_string(uniform(0, 99)) + "," + std::to_string(uniform(0, 99));
        break;
    case 4:
        number = std::string(chance(0.5) ? "&H" : "&O") + std::to_string(uniform(0, 7777));
        break;
    case 5:
        number = std::string(static_cast<std::size_t>(uniform(1, chance(0.1) ? 60 : 12)),
                             static_cast<char>('0' + uniform(0, 9)));
        break;
    case 6:
        // Built without operator+, which GCC 12 at -O3 warns about falsely.
        number = std::to_string(uniform(100, 200));
        number.insert(0, 1, '-');
        break;
    default:
        number = std::to_string(uniform(0, 20));
        break;
    }
    return number;
}

// A whole calculation as a user pastes it: five values, then yes to the
// confirmation, the print offer and the continue offer.
std::string Planner::calculation() {
    std::string keys;
    for (int i = 0; i < 5; ++i) keys += chance(0.3) ? commonAnswer(i) : randomNumber(i) + "\r";
    return keys + "S\rS\rS\r";
}

std::string Planner::paste(int budget) {
    const int length = std::min(uniform(100, 600), budget);
    std::string burst;
    const double kind = std::uniform_real_distribution<double>(0, 1)(random_);
    while (static_cast<int>(burst.size()) < length) {
        if (kind < 0.35) {
            burst += calculation();
        } else if (kind < 0.55) {
            burst += "S\r";
        } else if (kind < 0.6) {
            burst += "N\r";
        } else if (kind < 0.8) {
            burst += printable();  // one long line, more than it can hold
        } else {
            burst += chance(0.3) ? pick(commonAnswers) : std::string(1, printable());
        }
    }
    burst.resize(static_cast<std::size_t>(length));
    return burst;
}

void Planner::follow(Stage stage, const std::string& typed) {
    stage_ = stage;
    line_ = typed;
}

void Planner::endLine() {
    switch (stage_) {
    case Stage::value:
        if (++valuesTaken_ == 5) stage_ = Stage::confirmation;
        break;
    case Stage::confirmation:
        stage_ = line_ == "N" || line_ == "n" ? Stage::value : Stage::printOffer;
        break;
    case Stage::printOffer:
        stage_ = Stage::continueOffer;
        break;
    case Stage::continueOffer:
        stage_ = Stage::value;  // or the end, when the answer was not yes
        break;
    }
    if (stage_ == Stage::value && valuesTaken_ == 5) valuesTaken_ = 0;
    line_.clear();
}

// Adds keys to the chunk, following the dialogue through them. At the
// continue offer a line that is not yes is mostly rubbed out and made
// "S" before its Enter, so that sessions go on to further calculations;
// at the print offer, half the time, so that reports are printed.
void Planner::add(SendKeys& chunk, const std::string& bytes, int keys) {
    std::string sent;
    int added = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const bool keypadEnter = bytes.compare(i, 3, "\x1bOM") == 0;
        if (bytes[i] != '\r' && bytes[i] != '\n' && !keypadEnter) {
            const bool leftArrow = bytes.compare(i, 3, "\x1b[D") == 0 || bytes.compare(i, 3, "\x1bOD") == 0;
            if (bytes[i] == '\x7f' || bytes[i] == '\b' || leftArrow) {
                if (!line_.empty()) line_.pop_back();
            } else {
                line_ += bytes[i];
            }
            sent += bytes[i];
            continue;
        }
        const bool steer = !isYes(line_) && ((stage_ == Stage::continueOffer && !chance(0.03)) ||
                                             (stage_ == Stage::printOffer && chance(0.5)));
        const std::string yes = rubOut() + "S";
        if (steer && chunk.keys + keys + added + static_cast<int>(yes.size()) <= keysLeft_) {
            sent += yes;
            added += static_cast<int>(yes.size());
            line_.assign(1, 'S');
        }
        const std::size_t length = keypadEnter ? 3 : 1;
        sent += bytes.substr(i, length);
        i += length - 1;
        endLine();
    }
    chunk.bytes += sent;
    chunk.keys += keys + added;
}

// An answer, mostly after rubbing out what is typed since the last
// Enter, so that it is taken as it stands and the dialogue moves on.
void Planner::addAnswer(SendKeys& chunk, const std::string& answer) {
    const int budget = keysLeft_ - chunk.keys;
    std::string bytes = (chance(0.8) ? rubOut() : std::string()) + answer;
    if (static_cast<int>(bytes.size()) > budget) bytes = answer;
    if (static_cast<int>(bytes.size()) > budget) bytes = std::string(1, printable());
    add(chunk, bytes, static_cast<int>(bytes.size()));
}

// Adds one action that fits in the keys left, one key at least.
void Planner::addAction(SendKeys& chunk) {
    const int budget = keysLeft_ - chunk.keys;
    const double roll = std::uniform_real_distribution<double>(0, 1)(random_);
    std::string bytes;
    int keys = 1;
    if (roll < 0.30) {
        const int prompt = stage_ == Stage::value ? valuesTaken_ : -1;
        addAnswer(chunk, chance(0.5) ? commonAnswer(prompt) : randomNumber(prompt) + "\r");
        return;
    } else if (roll < 0.55) {
        bytes = std::string(1, anyByte());
    } else if (roll < 0.70) {
        bytes = pick(namedKeys);
    } else if (roll < 0.74) {
        bytes = paste(budget);
        keys = static_cast<int>(bytes.size());
    } else if (roll < 0.755 && budget >= 2) {
        // The answers that end a cycle or the run.
        bytes = chance(0.5) ? "N\r" : "n\r";
        keys = 2;
    } else {
        bytes = std::string(1, printable());
    }
    add(chunk, bytes, keys);
}

std::uint64_t sessionSeed(std::uint64_t seed, int session) {
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(session + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace soak
