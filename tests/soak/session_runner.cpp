/*
 * Runs the program in a pseudo-terminal from its start to its exit and judges what it left behind.
 * runSession waits for the first prompt, then asks the next function for steps, telling it the
 * keys left and the question on the screen, and logs and sends each one until the keys are used
 * up, no steps come or the program has ended. It then ends the program by the setup's way if need
 * be, and turns exit status, terminal modes, files and output into the flags and the account of
 * the result.
 */
#include "session_runner.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "dialogue_pictures.h"
#include "session_log.h"
#include "terminal_session.h"

namespace soak {
namespace {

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

// Undefined behaviour is usually reported on a line with "runtime error:" and without the tool's
// name, hence the last mark.
const char* const sanitizerMarks[] = {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer",
                                      "runtime error:"};

// The question the program waits at on line 25, and what is typed there.
std::pair<Question, std::string> questionWaiting(const e2e::TerminalSession& session) {
    if (session.rows() < 25 || session.cursor().line != 25) return {Question::none, ""};
    const std::string line = session.lineText(25, e2e::Trim::trailingBlanks);
    // What is typed starts after the first "? ". With nothing typed the trimmed line may end at
    // the question mark; the search then fails and the answer counts as empty.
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

}  // namespace

SessionResult runSession(const Options& options, int index, const SessionSetup& setup, const NextSteps& next,
                         std::string& stepLog) {
    SessionResult result;
    result.session = index;
    e2e::TerminalSession session;
    // This name is needed again after the end, to count the reports and to tell the printer's file
    // from stray ones.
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
        // Asked before waitExit, so the flags tell how the program stood when the wait failed:
        // still running is a hang, gone by a signal a crash, and gone by itself an unknown status,
        // even if that status is 0.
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
        // Only SendKeys steps raise the count, so resizes and pauses cost nothing. The count is
        // checked between lists of steps, not within one; with 0 keys to send, the session goes
        // straight to its end.
        while (result.keysSent < setup.keysToSend) {
            if (!session.running()) break;
            const auto [waiting, typed] = questionWaiting(session);
            const std::vector<Step> steps = next(setup.keysToSend - static_cast<int>(result.keysSent), waiting, typed);
            if (steps.empty()) break;
            for (const Step& step : steps) {
                if (const auto* keys = std::get_if<SendKeys>(&step)) {
                    // Each step is logged before it is carried out, so one that throws is still in
                    // the log for a replay.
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
        // If sending the end threw, its own "end" line is already in the log. Both then stay, and
        // readReplay goes by the last one.
        log << "end program\n";
        result.endedByProgram = true;
        result.endedByBreakKey = result.endedBySignal = false;
    }

    result.status = session.waitExit(options.endTimeout);
    // A missing printer file counts as no reports, not as a failure.
    const std::string printed = e2e::readFileBytes(session.workPath(printerName)).value_or("");
    // Every report begins with the corner of its header box.
    for (std::size_t at = printed.find("          \xC9"); at != std::string::npos;
         at = printed.find("          \xC9", at + 1)) {
        ++result.reportsPrinted;
    }

    // The timeout is tested first, so a program that had to be killed counts as a hang and not
    // also as a crash. A death by signal is a crash even when the soak sent that signal: the
    // program must catch it and exit with a known status.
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
        // Only the file chosen for this session is let through: payback.prn is stray when the
        // printer was set to soak.prn.
        if (entry != printerName) {
            result.strayFiles = true;
            result.account += "stray file in the work directory: " + entry + "\n";
        }
    }
    for (const char* mark : sanitizerMarks) {
        const std::size_t at = session.output().find(mark);
        if (at != std::string::npos) {
            result.sanitizerReport = true;
            // The excerpt starts up to 200 bytes before the mark and holds at most 4000: a mark at
            // 1000 gives the bytes from 800 on, one at 50 those from 0. The first mark found ends
            // the search, as one report can contain several.
            result.account += "sanitizer report: " + session.output().substr(at > 200 ? at - 200 : 0, 4000) + "\n";
            break;
        }
    }
    // This has to follow all the checks, since failed() reads the flags they set.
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

}  // namespace soak
