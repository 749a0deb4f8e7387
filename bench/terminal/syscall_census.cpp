/*
 * Counts the system calls and terminal bytes the program spends on single screen updates, and sets
 * them beside two computed repaints. For each case takeUpdateCensus() starts a fresh session,
 * types the preparing keys and waits for the starting screen. Only then does a Tracer attach
 * strace; the case acts, its final screen is awaited, and the tracer is stopped before its log is
 * counted. The pictures taken before and after the update feed the repaint functions, whose text
 * sizes are the figures for comparison.
 */
#include "syscall_census.h"

#include "dialogue_pictures.h"
#include "repaint_bytes.h"
#include "screen_picture.h"
#include "terminal_session.h"
#include "worked_example.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace bench {
namespace {

using namespace std::chrono_literals;

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// strace attached to one process until stopped, its log in a file.
class Tracer {
public:
    // Returns only once strace has reported that it is attached, so the update cannot begin
    // untraced. The report is looked for in strace's standard error file every 2 ms; after 5 s
    // without it the constructor throws, which is also how a missing strace shows.
    Tracer(pid_t traced, const std::string& log) : log_(log) {
        const std::string errors = log + ".err";
        const std::string pid = std::to_string(traced);
        child_ = fork();
        if (child_ < 0) throw std::runtime_error("fork for strace");
        if (child_ == 0) {
            const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) dup2(fd, STDERR_FILENO);
            // count() relies on these options: -y prints the path behind each descriptor, by which
            // terminal writes are known, and -s 0 leaves out the written text, which could
            // otherwise be mistaken for parts of the log. -f follows threads and children as well.
            execlp("strace", "strace", "-f", "-y", "-s", "0", "-o", log.c_str(), "-p", pid.c_str(),
                   static_cast<char*>(nullptr));
            // Ends the forked copy without running the parent's exit handlers or flushing its
            // copied stdio buffers.
            _exit(127);
        }
        // strace says on its standard error once it is attached.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        for (;;) {
            std::ifstream said(errors);
            const std::string text((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
            if (text.find("attached") != std::string::npos) break;
            if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("strace did not attach");
            std::this_thread::sleep_for(2ms);
        }
    }
    ~Tracer() { stop(); }

    // Detaches; the log is complete after this.
    void stop() {
        // Lets the destructor call stop() again after an explicit call.
        if (child_ <= 0) return;
        // On SIGINT strace detaches and leaves the traced program running; waiting for its exit
        // ensures that the log is fully written.
        kill(child_, SIGINT);
        int status = 0;
        waitpid(child_, &status, 0);
        child_ = -1;
    }

    // The system calls of the log, the writes to a terminal and their bytes.
    void count(UpdateCensus& census) const {
        std::ifstream in(log_);
        std::string line;
        while (std::getline(in, line)) {
            // "PID call(...) = result", or the halves of a call that a signal
            // or another thread cut in two; signals and exits are not calls.
            const std::size_t call = line.find_first_not_of(' ', line.find(' '));
            if (call == std::string::npos) continue;
            // From "1234 write(1</dev/pts/3>, ""..., 5) = 5" this keeps the part from "write(" on,
            // however many blanks pad the process number.
            const std::string rest = line.substr(call);
            // Of a call logged in two halves the "resumed" one is dropped, so the call counts
            // once.
            if (startsWith(rest, "---") || startsWith(rest, "+++") || rest.find("resumed>") != std::string::npos) {
                continue;
            }
            ++census.syscalls;
            if (startsWith(rest, "write(") &&
                (rest.find("</dev/pts/") != std::string::npos || rest.find("</dev/tty") != std::string::npos)) {
                ++census.writes;
                const std::size_t result = rest.rfind(" = ");
                if (result != std::string::npos) {
                    const long written = std::strtol(rest.c_str() + result + 3, nullptr, 10);
                    // A failed write, logged as "= -1" and an error name, counts as a write but
                    // adds no bytes.
                    if (written > 0) census.bytes += static_cast<std::size_t>(written);
                }
            }
        }
    }

private:
    std::string log_;
    pid_t child_ = -1;
};

// Used in the order of its members: prepare is typed, ready awaited, then act runs under strace
// until done holds. Both conditions are polled, so they should only look at the screen.
struct Case {
    const char* name;
    std::string prepare;                                   // keys typed before the count
    std::function<bool(e2e::TerminalSession&)> ready;      // the screen the count starts from
    std::function<void(e2e::TerminalSession&)> act;        // what makes the update
    std::function<bool(e2e::TerminalSession&)> done;       // the screen the update leads to
};

// The index counts from 0, and prompt i stands i lines below the first. A visible cursor is
// required too, since the text alone may appear before the update is finished.
bool atPrompt(e2e::TerminalSession& session, int index) {
    return startsWith(session.lineText(e2e::firstPromptLine + index), e2e::prompts[static_cast<std::size_t>(index)]) &&
           session.cursor().visible;
}

bool questionShown(e2e::TerminalSession& session, const std::string& question) {
    return startsWith(session.lineText(e2e::questionLine), e2e::trimmedRight(e2e::questionLineText(question)));
}

std::string typedValues(const std::vector<std::string>& values) {
    std::string keys;
    for (const std::string& value : values) keys += value + "\r";
    return keys;
}

// The Enter case starts when the fourth typed digit, at typingColumn + 3, is on the screen, so the
// echo of "1000" is not counted with the update.
std::vector<Case> cases() {
    return {
        {"an echoed digit", "", [](auto& s) { return atPrompt(s, 0); }, [](auto& s) { s.sendKeys("1"); },
         [](auto& s) { return s.cellChar(e2e::firstPromptLine, e2e::typingColumn) == U'1'; }},
        {"Enter, the next prompt", "1000",
         [](auto& s) { return s.cellChar(e2e::firstPromptLine, e2e::typingColumn + 3) == U'0'; },
         [](auto& s) { s.sendKeys("\r"); }, [](auto& s) { return atPrompt(s, 1); }},
        {"the 12-row table", typedValues(e2e::workedExample),
         [](auto& s) { return questionShown(s, e2e::confirmationQuestion); }, [](auto& s) { s.sendKeys("\r"); },
         [](auto& s) { return questionShown(s, e2e::printOffer); }},
        {"the 101-row table", typedValues({"1000", "0", "100", "300", "0"}),
         [](auto& s) { return questionShown(s, e2e::confirmationQuestion); }, [](auto& s) { s.sendKeys("\r"); },
         [](auto& s) { return questionShown(s, e2e::printOffer); }},
        {"a resize to 100x30", "", [](auto& s) { return atPrompt(s, 0); }, [](auto& s) { s.resize(30, 100); },
         [](auto& s) { return atPrompt(s, 0) && s.cursor().line == e2e::firstPromptLine; }},
        {"the continue after a stop", "", [](auto& s) { return atPrompt(s, 0); },
         [](auto& s) {
             // The signal stops the whole foreground job. The shell then goes on to its echo, and
             // the word on the screen shows that the stop has happened.
             s.signalForeground(SIGTSTP);
             if (!s.waitFor([&] { return s.screenText().find("Detenido") != std::string::npos; }, "the stop", 5s)) {
                 throw std::runtime_error("the program did not stop");
             }
             // Ends the shell's read, after which its fg continues the program.
             s.sendKeys("\n");
         },
         [](auto& s) { return atPrompt(s, 0) && s.screenText().find("Detenido") == std::string::npos; }},
    };
}

// The picture padded with blanks to a larger window, as a terminal keeps it.
ScreenPicture paddedTo(const ScreenPicture& picture, int rows, int cols) {
    ScreenPicture padded = blankPicture(rows, cols);
    for (int line = 1; line <= std::min(rows, picture.rows); ++line) {
        for (int col = 1; col <= std::min(cols, picture.cols); ++col) padded.at(line, col) = picture.at(line, col);
    }
    padded.cursor = picture.cursor;
    return padded;
}

}  // namespace

std::vector<UpdateCensus> takeUpdateCensus(const std::string& binary, const std::string& term) {
    std::vector<UpdateCensus> results;
    for (const Case& one : cases()) {
        UpdateCensus census;
        census.name = one.name;
        e2e::TerminalSession session;
        // A job of a shell with job control, which continues it after a stop.
        session.start({.binary = "/bin/sh",
                       .arguments = {"-c", "set -m; \"$PAYBACK\"; echo Detenido; read answer; fg"},
                       .environment = {{"PAYBACK", binary}, {"TERM", term}}});
        // A case that does not get this far is still reported, with measured left false and its
        // counts at zero.
        if (!session.waitFor([&] { return atPrompt(session, 0); }, "the first prompt")) {
            results.push_back(census);
            continue;
        }
        session.sendKeys(one.prepare);
        if (!session.waitFor([&] { return one.ready(session); }, "the case's start")) {
            results.push_back(census);
            continue;
        }
        // Reads output still on its way, so that it is part of the picture before the update.
        session.readOutputFor(50ms);
        ScreenPicture before = pictureOf(session);
        const std::string log = session.workPath("census.log").string();
        {
            // With set -m the shell gives the job a process group of its own, whose number is also
            // the process number of its leader, the program that strace is to attach to.
            Tracer tracer(session.foregroundGroup(), log);
            one.act(session);
            // Here act itself changes the screen, through the stop and the shell's word, so the
            // picture before the update has to be taken after it.
            if (std::string(one.name) == "the continue after a stop") {
                before = pictureOf(session);
            }
            census.measured = static_cast<bool>(session.waitFor([&] { return one.done(session); }, "the update"));
            // The awaited screen can be reached before the program's last calls; this gives them
            // time to enter the log.
            session.readOutputFor(100ms);
            tracer.stop();
            tracer.count(census);
            // PAYBACK_CENSUS_LOG set: each update's strace log on standard error.
            if (std::getenv("PAYBACK_CENSUS_LOG") != nullptr) {
                std::ifstream in(log);
                const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                std::fprintf(stderr, "== %s, TERM=%s\n%s", one.name, term.c_str(), text.c_str());
            }
        }
        const ScreenPicture after = pictureOf(session);
        RendererState full;
        RendererState least;
        census.fullRepaint = fullRepaint(after, full).text.size();
        // Padding gives both pictures the same size, so a resize can be compared cell by cell.
        census.changedCells = changedCellsRepaint(paddedTo(before, after.rows, after.cols), after, least).text.size();
        results.push_back(census);
        session.sendKeys("\x1c");
        session.waitExit(5s);
    }
    return results;
}

}  // namespace bench
