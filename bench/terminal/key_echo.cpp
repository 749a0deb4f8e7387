#include "key_echo.h"

#include "screen_waits.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int keysPerRound = 10;
// Rounds typed first and not counted: the first keys find colder caches.
constexpr int warmUpRounds = 2;

// Every round puts in each cell another digit than the round before, so
// that the terminal changes with every echo even where nothing is erased.
char digitFor(int round, int position) { return static_cast<char>('0' + (round + position) % 10); }

double echoTime(e2e::TerminalSession& session, char key, int line, int col) {
    const std::string keyText(1, key);
    const std::function<bool()> shown = [&] { return session.cellChar(line, col) == static_cast<char32_t>(key); };
    const auto start = Clock::now();
    session.sendKeys(keyText);
    const testing::AssertionResult reached = session.waitFor(shown, "the echo");
    const auto end = Clock::now();
    require(reached);
    return std::chrono::duration<double, std::micro>(end - start).count();
}

// Rounds of digits typed from one place of one session.
class EchoTyping {
public:
    // `rewind` sends the keys that bring the line back and waits for them.
    EchoTyping(e2e::TerminalSession& session, int line, int col, std::function<void()> rewind)
        : session_(session), line_(line), col_(col), rewind_(std::move(rewind)) {}

    void typeRound(int round, int keysToTime) {
        for (int position = 0; position < keysPerRound; ++position) {
            const bool timed = position < keysToTime;
            const std::size_t before = session_.output().size();
            const double time = echoTime(session_, digitFor(round, position), line_, col_ + position);
            if (timed) {
                run_.microseconds.push_back(time);
                echoBytes_ += session_.output().size() - before;
            }
        }
        rewind_();
    }

    EchoRun result() const {
        EchoRun run = run_;
        run.bytesPerKey = static_cast<double>(echoBytes_) / static_cast<double>(run.microseconds.size());
        return run;
    }

private:
    e2e::TerminalSession& session_;
    int line_;
    int col_;
    std::function<void()> rewind_;
    EchoRun run_;
    std::size_t echoBytes_ = 0;
};

}  // namespace

EchoComparison compareEcho(const std::string& binary, int keys) {
    e2e::TerminalSession payback;
    payback.start({.binary = binary});
    waitForPrompt(payback, texts::numberPrompts[0]);
    const e2e::CursorState prompt = payback.cursor();
    EchoTyping paybackTyping(payback, prompt.line, prompt.col, [&] {
        payback.sendKeys(std::string(keysPerRound, '\x7f'));
        require(payback.waitFor(
            [&] { return promptAtCursor(payback, texts::numberPrompts[0]) && payback.cursor().col == prompt.col; },
            "the typed digits erased"));
    });

    e2e::TerminalSession cat;
    cat.start({.binary = "/bin/sh", .arguments = {"-c", "stty raw -echo && printf 'ready\\r\\n' && exec cat"}});
    require(cat.waitForLine(1, "ready"));
    require(cat.waitForCursor(2, 1));
    EchoTyping catTyping(cat, 2, 1, [&] {
        cat.sendKeys("\r");
        require(cat.waitForCursor(2, 1));
    });

    for (int round = 0, timed = 0; timed < keys; ++round) {
        const int keysToTime = round < warmUpRounds ? 0 : std::min(keysPerRound, keys - timed);
        paybackTyping.typeRound(round, keysToTime);
        catTyping.typeRound(round, keysToTime);
        timed += keysToTime;
    }

    payback.sendKeys("\x1c");  // the break key ends the program
    payback.waitExit();
    cat.hangUp();
    cat.waitExit();
    return EchoComparison{.payback = paybackTyping.result(), .cat = catTyping.result()};
}

}  // namespace bench
