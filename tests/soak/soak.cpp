// A soak of the real program in a pseudo-terminal: many sessions, each sent
// random keys in random chunks (every byte value, the escape sequences of
// common keys, pasted bursts, answers to the questions, resizes) and ended
// at a random moment by the break key or a break signal, unless the program
// ends first. Every session must end in time, not by a signal, with a known
// exit status, the terminal's modes as they were, no file but the printer's
// and no sanitizer report.
//
//   payback_soak [--sessions N] [--keys K] [--seed S] [--first I] [--jobs J]
//                [--binary PATH] [--log-dir DIR] [--end-timeout SECONDS] [--verbose] [--log-all]
//   payback_soak --replay LOG [--binary PATH] [--log-dir DIR]
//
// Session I of seed S draws its keys from the same random sequence; what it
// sends also follows the screen (a question on line 25 is mostly answered),
// so a failing session's log in DIR holds every step as it was sent, and
// --replay LOG sends exactly those steps again.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dialogue_pictures.h"
#include "terminal_session.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr char breakKeyByte = '\x1C';  // Ctrl+\ .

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

// ---- The plan of one session ----------------------------------------------

struct SendKeys {
    std::string bytes;
    int keys = 0;  // a key's escape sequence or UTF-8 character counts as one
};
struct Resize {
    int rows;
    int cols;
};
struct Pause {
    std::chrono::milliseconds length;
};
using Step = std::variant<SendKeys, Resize, Pause>;

enum class EndWay { breakKey, signal };

// What a session is given before its first key.
struct SessionSetup {
    int keysToSend = 0;
    EndWay endWay = EndWay::breakKey;
    int endSignal = 0;
    bool defaultPrinter = false;  // PAYBACK_PRINTER unset: payback.prn in the work directory
};

// The question the program shows on line 25, as far as the screen tells.
enum class Question { none, printOffer, continueOffer };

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

class Planner {
public:
    Planner(std::uint64_t seed, int maxKeys) : random_(seed), maxKeys_(maxKeys) {}

    SessionSetup setup() {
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
    std::vector<Step> next(int keysLeft, Question waiting, const std::string& typed) {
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

private:
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    template <typename T>
    const T& pick(const std::vector<T>& from) {
        return from[static_cast<std::size_t>(uniform(0, static_cast<int>(from.size()) - 1))];
    }

    Resize randomResize() {
        static const std::vector<Resize> sizes = {{20, 60}, {30, 100}, {25, 80}, {25, 80}, {24, 80},
                                                  {25, 79}, {10, 40},  {43, 132}, {26, 81}, {25, 80}};
        return pick(sizes);
    }

    // Every byte value but the break key, which only ends a session.
    char anyByte() {
        for (;;) {
            const char byte = static_cast<char>(uniform(0, 255));
            if (byte != breakKeyByte) return byte;
        }
    }

    char printable() { return static_cast<char>(uniform(0x20, 0x7E)); }

    // A common answer; at the rates mostly one that is a rate, since a cost
    // taken as a percentage soon overflows the table.
    std::string commonAnswer(int prompt) {
        static const std::vector<std::string> rates = {"5\r", "0\r", "8\r", "S\r", "-5\r", "10\r", "3.5\r"};
        return (prompt == 1 || prompt == 4) && chance(0.9) ? pick(rates) : pick(commonAnswers);
    }

    // A value for the given prompt (0 to 4, the rates are 1 and 4; -1 for
    // none in particular): mostly one a user would type there, sometimes any
    // number text at all.
    std::string randomNumber(int prompt) {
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

    std::string anyNumberText() {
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
            number = "-" + std::to_string(uniform(100, 200));
            break;
        default:
            number = std::to_string(uniform(0, 20));
            break;
        }
        return number;
    }

    // A whole calculation as a user pastes it: five values, then yes to the
    // confirmation, the print offer and the continue offer.
    std::string calculation() {
        std::string keys;
        for (int i = 0; i < 5; ++i) keys += chance(0.3) ? commonAnswer(i) : randomNumber(i) + "\r";
        return keys + "S\rS\rS\r";
    }

    std::string paste(int budget) {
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

    // The dialogue as the keys sent so far have led it: five values, the
    // confirmation ("N" asks for the values again), the print offer, the
    // continue offer (only "S" goes on).
    enum class Stage { value, confirmation, printOffer, continueOffer };

    void follow(Stage stage, const std::string& typed) {
        stage_ = stage;
        line_ = typed;
    }

    static bool isYes(const std::string& line) { return line == "S" || line == "s"; }

    // What rubs out the line typed so far: it holds at most 255 characters.
    std::string rubOut() const { return std::string(std::min<std::size_t>(line_.size(), 256), '\x7f'); }

    void endLine() {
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
    void add(SendKeys& chunk, const std::string& bytes, int keys) {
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
                line_ = "S";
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
    void addAnswer(SendKeys& chunk, const std::string& answer) {
        const int budget = keysLeft_ - chunk.keys;
        std::string bytes = (chance(0.8) ? rubOut() : std::string()) + answer;
        if (static_cast<int>(bytes.size()) > budget) bytes = answer;
        if (static_cast<int>(bytes.size()) > budget) bytes = std::string(1, printable());
        add(chunk, bytes, static_cast<int>(bytes.size()));
    }

    // Adds one action that fits in the keys left, one key at least.
    void addAction(SendKeys& chunk) {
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

    std::mt19937_64 random_;
    int maxKeys_;
    int keysLeft_ = 0;
    Stage stage_ = Stage::value;
    int valuesTaken_ = 0;
    std::string line_;  // typed since the last Enter, as far as the planner can tell
};

// The seed of one session, well apart from its neighbours' (splitmix64).
std::uint64_t sessionSeed(std::uint64_t seed, int session) {
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(session + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::string hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

// ---- Running a session ----------------------------------------------------

// Exit statuses of a run-time error the program can meet by itself with any
// input: an argument out of range, overflow, memory, string space, the
// printer's faults; 0 for every other end.
bool knownStatus(int status) {
    static constexpr std::array<int, 8> known = {0, 5, 6, 7, 14, 24, 27, 57};
    for (const int k : known) {
        if (status == k) return true;
    }
    return false;
}

struct SessionResult {
    int session = 0;
    long keysSent = 0;
    int status = -1;
    bool endedByProgram = false;
    bool endedByBreakKey = false;
    bool endedBySignal = false;
    int reportsPrinted = 0;  // begun, at least their first byte
    // Failures.
    bool crash = false;
    bool hang = false;
    bool modesNotRestored = false;
    bool strayFiles = false;
    bool sanitizerReport = false;
    bool unknownStatus = false;
    std::string account;  // what went wrong, for the log

    bool failed() const { return crash || hang || modesNotRestored || strayFiles || sanitizerReport || unknownStatus; }
};

const char* const sanitizerMarks[] = {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer",
                                      "runtime error:"};

// Where a session's steps come from: the planner, or an earlier session's log.
using NextSteps = std::function<std::vector<Step>(int keysLeft, Question waiting, const std::string& typed)>;

// The question the program waits at on line 25, and what is typed there.
std::pair<Question, std::string> questionWaiting(const e2e::TerminalSession& session) {
    if (session.rows() < 25 || session.cursor().line != 25) return {Question::none, ""};
    const std::string line = session.lineText(25, e2e::Trim::trailingBlanks);
    const std::size_t answer = line.find("? ");
    const std::string typed = answer == std::string::npos ? "" : line.substr(answer + 2);
    if (line.starts_with(e2e::trimmedRight(e2e::questionLineText(e2e::printOffer)))) {
        return {Question::printOffer, typed};
    }
    if (line.starts_with(e2e::trimmedRight(e2e::questionLineText(e2e::continueOffer)))) {
        return {Question::continueOffer, typed};
    }
    return {Question::none, ""};
}

SessionResult runSession(const Options& options, int index, const SessionSetup& setup, const NextSteps& next,
                         std::string& stepLog) {
    SessionResult result;
    result.session = index;
    e2e::TerminalSession session;
    const std::string printerName = setup.defaultPrinter ? "payback.prn" : "soak.prn";
    e2e::SessionOptions sessionOptions{.binary = options.binary};
    sessionOptions.environment["PAYBACK_PRINTER"] =
        setup.defaultPrinter ? std::optional<std::string>() : session.workPath(printerName).string();
    std::ostringstream log;
    log << "printer " << (setup.defaultPrinter ? "default" : printerName) << "\n";

    try {
        session.start(sessionOptions);
    } catch (const std::exception& failure) {
        result.crash = true;
        result.account = std::string("cannot start: ") + failure.what() + "\n";
        stepLog = log.str();
        return result;
    }
    // Keys before the program has set its terminal modes would meet the
    // terminal's own signal keys; the first prompt says it has.
    if (!session.waitFor([&] { return session.lineText(9).starts_with(e2e::prompts[0]); },
                         "the first prompt", options.endTimeout)) {
        const bool stillRunning = session.running();
        result.status = session.waitExit(0ms);
        result.hang = stillRunning;
        result.crash = !stillRunning && session.endedBySignal();
        result.unknownStatus = !stillRunning && !session.endedBySignal();
        result.account = "no first prompt: " + session.describeEnd() + "\n" + session.screenDump() + "\n";
        stepLog = log.str();
        return result;
    }

    bool programEnded = false;
    try {
        while (result.keysSent < setup.keysToSend) {
            if (!session.running()) break;
            const auto [waiting, typed] = questionWaiting(session);
            const std::vector<Step> steps = next(setup.keysToSend - static_cast<int>(result.keysSent), waiting, typed);
            if (steps.empty()) break;
            for (const Step& step : steps) {
                if (const auto* keys = std::get_if<SendKeys>(&step)) {
                    log << "keys " << hex(keys->bytes) << " " << keys->keys << "\n";
                    session.sendKeys(keys->bytes);
                    result.keysSent += keys->keys;
                } else if (const auto* resize = std::get_if<Resize>(&step)) {
                    log << "resize " << resize->rows << " " << resize->cols << "\n";
                    session.resize(resize->rows, resize->cols);
                } else if (const auto* pause = std::get_if<Pause>(&step)) {
                    log << "pause " << pause->length.count() << "\n";
                    session.readOutputFor(pause->length);
                }
            }
        }
        if (!session.running()) {
            programEnded = true;
        } else if (setup.endWay == EndWay::signal) {
            log << "end signal " << setup.endSignal << "\n";
            session.sendSignal(setup.endSignal);
            result.endedBySignal = true;
        } else {
            log << "end break-key\n";
            session.sendKeys(std::string(1, breakKeyByte));
            result.endedByBreakKey = true;
        }
    } catch (const std::logic_error&) {
        programEnded = true;  // it ended between the look and the signal
    } catch (const std::runtime_error& failure) {
        if (session.running()) {
            // Keys not taken for seconds: the program no longer reads.
            result.hang = true;
            result.account = std::string("stopped reading keys: ") + failure.what() + "\n";
        } else {
            programEnded = true;
        }
    }
    if (programEnded) {
        log << "end program\n";
        result.endedByProgram = true;
        result.endedByBreakKey = result.endedBySignal = false;
    }

    result.status = session.waitExit(options.endTimeout);
    const std::string printed = e2e::readFileBytes(session.workPath(printerName)).value_or("");
    // Every report begins with the corner of its header box.
    for (std::size_t at = printed.find("          \xC9"); at != std::string::npos;
         at = printed.find("          \xC9", at + 1)) {
        ++result.reportsPrinted;
    }

    if (result.status == -1) {
        result.hang = true;
        result.account += "did not end within " + std::to_string(options.endTimeout.count()) + " ms; killed\n";
    } else if (session.endedBySignal()) {
        result.crash = true;
        result.account += session.describeEnd() + "\n";
    } else if (!knownStatus(result.status)) {
        result.unknownStatus = true;
        result.account += session.describeEnd() + "\n";
    }
    if (const auto modes = e2e::sameModes(session.modesAtStart(), session.modesNow()); !modes) {
        result.modesNotRestored = true;
        result.account += std::string(modes.message()) + "\n";
    }
    for (const std::string& entry : session.workDirEntries()) {
        if (entry != printerName) {
            result.strayFiles = true;
            result.account += "stray file in the work directory: " + entry + "\n";
        }
    }
    for (const char* mark : sanitizerMarks) {
        const std::size_t at = session.output().find(mark);
        if (at != std::string::npos) {
            result.sanitizerReport = true;
            result.account += "sanitizer report: " + session.output().substr(at > 200 ? at - 200 : 0, 4000) + "\n";
            break;
        }
    }
    if (result.failed()) result.account += session.screenDump() + "\n";
    if (options.verbose) {
        std::fprintf(stderr, "session %d: %ld keys, %s, %s, cursor line: %s\n", index, result.keysSent,
                     result.endedByProgram ? "ended by the program" : result.endedByBreakKey ? "break key" : "signal",
                     session.describeEnd().c_str(),
                     session.lineText(std::min(session.cursor().line, session.rows()), e2e::Trim::trailingBlanks).c_str());
    }
    stepLog = log.str();
    return result;
}

// The steps of a log written by an earlier session, to be sent again.
struct Replay {
    SessionSetup setup;
    std::vector<Step> steps;
};

std::string unhex(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16));
    }
    return bytes;
}

Replay readReplay(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    Replay replay;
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

// One line per session, passed from a worker to the parent.
std::string encode(const SessionResult& r) {
    std::ostringstream line;
    line << r.session << ' ' << r.keysSent << ' ' << r.status << ' ' << r.reportsPrinted << ' ' << r.endedByProgram
         << r.endedByBreakKey << r.endedBySignal << r.crash << r.hang << r.modesNotRestored
         << r.strayFiles << r.sanitizerReport << r.unknownStatus << '\n';
    return line.str();
}

SessionResult decode(const std::string& line) {
    SessionResult r;
    std::istringstream in(line);
    std::string flags;
    in >> r.session >> r.keysSent >> r.status >> r.reportsPrinted >> flags;
    bool* const fields[] = {&r.endedByProgram,   &r.endedByBreakKey, &r.endedBySignal,
                            &r.crash,            &r.hang,            &r.modesNotRestored,
                            &r.strayFiles,       &r.sanitizerReport, &r.unknownStatus};
    if (flags.size() != std::size(fields)) throw std::runtime_error("bad result line: " + line);
    for (std::size_t i = 0; i < flags.size(); ++i) *fields[i] = flags[i] == '1';
    return r;
}

void sendResult(int out, const SessionResult& result) {
    const std::string line = encode(result);
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t written = write(out, line.data() + done, line.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            std::perror("payback_soak: result pipe");
            _exit(2);
        }
        done += static_cast<std::size_t>(written);
    }
}

// Runs every jobs-th session from the offset, writing result lines to out.
void runShare(const Options& options, int offset, int out) {
    if (options.replay) {
        const Replay replay = readReplay(*options.replay);
        std::size_t nextStep = 0;
        const NextSteps fromLog = [&](int, Question, const std::string&) -> std::vector<Step> {
            if (nextStep == replay.steps.size()) return {};
            return {replay.steps[nextStep++]};
        };
        std::string stepLog;
        const SessionResult result = runSession(options, options.first, replay.setup, fromLog, stepLog);
        if (result.failed() || options.logAll) writeSessionLog(options, result, stepLog);
        sendResult(out, result);
        return;
    }
    for (int i = options.first + offset; i < options.first + options.sessions; i += options.jobs) {
        Planner planner(sessionSeed(options.seed, i), options.maxKeys);
        const SessionSetup setup = planner.setup();
        const NextSteps planned = [&](int keysLeft, Question waiting, const std::string& typed) {
            return planner.next(keysLeft, waiting, typed);
        };
        std::string stepLog;
        const SessionResult result = runSession(options, i, setup, planned, stepLog);
        if (result.failed() || options.logAll) writeSessionLog(options, result, stepLog);
        sendResult(out, result);
    }
}

struct Totals {
    int sessions = 0;
    long keys = 0;
    int crashes = 0, hangs = 0, modesNotRestored = 0, strayFiles = 0, sanitizerReports = 0, unknownStatuses = 0;
    int byBreakKey = 0, bySignal = 0, byProgram = 0, printingSessions = 0;
    long reportsPrinted = 0;
    std::map<int, int> statuses;

    void add(const SessionResult& r) {
        ++sessions;
        keys += r.keysSent;
        crashes += r.crash;
        hangs += r.hang;
        modesNotRestored += r.modesNotRestored;
        strayFiles += r.strayFiles;
        sanitizerReports += r.sanitizerReport;
        unknownStatuses += r.unknownStatus;
        byBreakKey += r.endedByBreakKey;
        bySignal += r.endedBySignal;
        byProgram += r.endedByProgram;
        printingSessions += r.reportsPrinted > 0;
        reportsPrinted += r.reportsPrinted;
        ++statuses[r.status];
    }
    int failures() const { return crashes + hangs + modesNotRestored + strayFiles + sanitizerReports + unknownStatuses; }
};

Totals runAll(const Options& options) {
    std::vector<pid_t> workers;
    std::vector<pollfd> pipes;
    for (int w = 0; w < options.jobs; ++w) {
        int ends[2];
        if (pipe(ends) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
        if (pid == 0) {
            close(ends[0]);
            for (const pollfd& other : pipes) close(other.fd);
            runShare(options, w, ends[1]);
            close(ends[1]);
            std::fflush(nullptr);
            _exit(0);
        }
        close(ends[1]);
        workers.push_back(pid);
        pipes.push_back(pollfd{.fd = ends[0], .events = POLLIN, .revents = 0});
    }

    Totals totals;
    std::vector<std::string> partial(pipes.size());
    int open = static_cast<int>(pipes.size());
    while (open > 0) {
        if (poll(pipes.data(), pipes.size(), -1) < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        }
        for (std::size_t w = 0; w < pipes.size(); ++w) {
            if (pipes[w].fd < 0 || pipes[w].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = read(pipes[w].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                close(pipes[w].fd);
                pipes[w].fd = -1;
                --open;
                continue;
            }
            partial[w].append(buffer, static_cast<std::size_t>(got));
            for (std::size_t end; (end = partial[w].find('\n')) != std::string::npos;) {
                totals.add(decode(partial[w].substr(0, end)));
                partial[w].erase(0, end + 1);
            }
        }
    }
    for (const pid_t pid : workers) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "payback_soak: a worker failed\n");
            ++totals.crashes;
        }
    }
    return totals;
}

[[noreturn]] void usage(const char* problem) {
    std::fprintf(stderr,
                 "payback_soak: %s\n"
                 "usage: payback_soak [--sessions N] [--keys K] [--seed S] [--first I] [--jobs J]\n"
                 "                    [--binary PATH] [--log-dir DIR] [--end-timeout SECONDS] [--verbose] [--log-all]\n"
                 "       payback_soak --replay LOG [--binary PATH] [--log-dir DIR]\n",
                 problem);
    std::exit(2);
}

long long numberArgument(const char* name, const char* text, long long low) {
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < low) {
        usage((std::string("bad value for ") + name + ": " + text).c_str());
    }
    return value;
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--verbose" || name == "--log-all") {
            (name == "--verbose" ? options.verbose : options.logAll) = true;
            continue;
        }
        if (i + 1 >= argc) usage(("missing value after " + std::string(name)).c_str());
        const char* value = argv[++i];
        if (name == "--sessions") {
            options.sessions = static_cast<int>(numberArgument("--sessions", value, 1));
        } else if (name == "--keys") {
            options.maxKeys = static_cast<int>(numberArgument("--keys", value, 0));
        } else if (name == "--seed") {
            options.seed = static_cast<std::uint64_t>(numberArgument("--seed", value, 0));
        } else if (name == "--first") {
            options.first = static_cast<int>(numberArgument("--first", value, 0));
        } else if (name == "--jobs") {
            options.jobs = static_cast<int>(numberArgument("--jobs", value, 1));
        } else if (name == "--binary") {
            options.binary = value;
        } else if (name == "--log-dir") {
            options.logDir = value;
        } else if (name == "--replay") {
            options.replay = value;
            options.sessions = 1;
        } else if (name == "--end-timeout") {
            options.endTimeout = std::chrono::seconds(numberArgument("--end-timeout", value, 1));
        } else {
            usage(("unknown option " + std::string(name)).c_str());
        }
    }
    if (options.jobs > options.sessions) options.jobs = options.sessions;
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    // A terminal that hangs up must not end the soak itself.
    signal(SIGPIPE, SIG_IGN);
    const auto started = Clock::now();
    Totals totals;
    try {
        totals = runAll(options);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "payback_soak: %s\n", failure.what());
        return 2;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();

    std::string histogram;
    for (const auto& [status, count] : totals.statuses) {
        histogram += (histogram.empty() ? "" : ", ") + std::to_string(status) + ": " + std::to_string(count);
    }
    std::printf(
        "payback_soak: seed %llu, sessions %d (from %d, up to %d keys, %d jobs), keys sent %ld; "
        "crashes %d, hangs %d, modes not restored %d, stray files %d, sanitizer reports %d, other statuses %d; "
        "ended by the break key %d, by a signal %d, by the program %d; reports printed %ld in %d sessions; "
        "exit statuses {%s}; %.1f s\n",
        static_cast<unsigned long long>(options.seed), totals.sessions, options.first, options.maxKeys, options.jobs,
        totals.keys, totals.crashes, totals.hangs, totals.modesNotRestored, totals.strayFiles, totals.sanitizerReports,
        totals.unknownStatuses, totals.byBreakKey, totals.bySignal, totals.byProgram, totals.reportsPrinted,
        totals.printingSessions, histogram.c_str(), seconds);
    const bool allRan = totals.sessions == options.sessions;
    if (!allRan) std::fprintf(stderr, "payback_soak: only %d of %d sessions reported\n", totals.sessions, options.sessions);
    return totals.failures() == 0 && allRan ? 0 : 1;
}
