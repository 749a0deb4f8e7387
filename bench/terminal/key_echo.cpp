#include "key_echo.h"

#include "screen_waits.h"

#include <chrono>
#include <functional>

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

// Types `keys` digits from (line, col) in rounds; `rewind` sends the keys
// that bring the line back and waits for them.
EchoRun typeRounds(e2e::TerminalSession& session, int keys, int line, int col, const std::function<void()>& rewind) {
    EchoRun run;
    run.microseconds.reserve(static_cast<std::size_t>(keys));
    std::size_t echoBytes = 0;
    for (int round = 0; static_cast<int>(run.microseconds.size()) < keys; ++round) {
        for (int position = 0; position < keysPerRound && static_cast<int>(run.microseconds.size()) < keys;
             ++position) {
            const std::size_t before = session.output().size();
            const double time = echoTime(session, digitFor(round, position), line, col + position);
            if (round >= warmUpRounds) {
                run.microseconds.push_back(time);
                echoBytes += session.output().size() - before;
            }
        }
        rewind();
    }
    run.bytesPerKey = static_cast<double>(echoBytes) / static_cast<double>(run.microseconds.size());
    return run;
}

}  // namespace

EchoRun paybackEcho(const std::string& binary, int keys) {
    e2e::TerminalSession session;
    session.start({.binary = binary});
    waitForPrompt(session, texts::numberPrompts[0]);
    const e2e::CursorState start = session.cursor();
    const auto erase = [&] {
        session.sendKeys(std::string(keysPerRound, '\x7f'));
        require(session.waitFor(
            [&] {
                return promptAtCursor(session, texts::numberPrompts[0]) && session.cursor().col == start.col;
            },
            "the typed digits erased"));
    };
    EchoRun run = typeRounds(session, keys, start.line, start.col, erase);
    session.sendKeys("\x1c");  // the break key ends the program
    session.waitExit();
    return run;
}

EchoRun catEcho(int keys) {
    e2e::TerminalSession session;
    session.start({.binary = "/bin/sh", .arguments = {"-c", "stty raw -echo && printf 'ready\\r\\n' && exec cat"}});
    require(session.waitForLine(1, "ready"));
    require(session.waitForCursor(2, 1));
    const auto carriageReturn = [&] {
        session.sendKeys("\r");
        require(session.waitForCursor(2, 1));
    };
    EchoRun run = typeRounds(session, keys, 2, 1, carriageReturn);
    session.hangUp();
    session.waitExit();
    return run;
}

}  // namespace bench
