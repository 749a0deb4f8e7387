/*
 * Forks options.jobs workers, gives each a pipe of its own, and adds up the results they send back
 * as text lines. In a worker, runShare runs the sessions and sends one encoded line after each; in
 * the parent, runAll gathers the bytes, cuts them at line ends, decodes them and feeds Totals. The
 * parent reads until every pipe is closed and only then waits for the processes, so no worker
 * stays blocked on a full pipe.
 */
#include "worker_pool.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "planner.h"
#include "session_log.h"

namespace soak {
namespace {

// One line per session, passed from a worker to the parent.
std::string encode(const SessionResult& r) {
    std::ostringstream line;
    // The four numbers are parted by blanks, the nine flags run together as one word of 0s and 1s.
    // Session 7 with 120 keys, status 0 and one report, ended by the program, gives "7 120 0 1
    // 100000000".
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
    // The order must be the one encode writes. The size check notices a flag missing on one side,
    // but not two that have changed places.
    bool* const fields[] = {&r.endedByProgram,   &r.endedByBreakKey, &r.endedBySignal,
                            &r.crash,            &r.hang,            &r.modesNotRestored,
                            &r.strayFiles,       &r.sanitizerReport, &r.unknownStatus};
    // A number that cannot be read stops the extraction, so flags stays empty and the line is
    // refused here as well.
    if (flags.size() != std::size(fields)) throw std::runtime_error("bad result line: " + line);
    for (std::size_t i = 0; i < flags.size(); ++i) *fields[i] = flags[i] == '1';
    return r;
}

void sendResult(int out, const SessionResult& result) {
    const std::string line = encode(result);
    // write may take only part of the line, so the loop goes on from the first byte not yet taken.
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t written = write(out, line.data() + done, line.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            std::perror("payback_soak: result pipe");
            // The nonzero status makes runAll count this worker as failed.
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
            // Each call hands out one logged step; once the log is used up the list is empty.
            if (nextStep == replay.steps.size()) return {};
            return {replay.steps[nextStep++]};
        };
        std::string stepLog;
        const SessionResult result = runSession(options, options.first, replay.setup, fromLog, stepLog);
        if (result.failed() || options.logAll) writeSessionLog(options, result, stepLog);
        sendResult(out, result);
        return;
    }
    // With first 0, 10 sessions and 4 jobs, the worker at offset 1 runs sessions 1, 5 and 9. The
    // shares do not overlap and together cover the whole range.
    for (int i = options.first + offset; i < options.first + options.sessions; i += options.jobs) {
        // The seed is made from the session's number, not the worker's, so changing jobs does not
        // change it.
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

}  // namespace

Totals runAll(const Options& options) {
    std::vector<pid_t> workers;
    std::vector<pollfd> pipes;
    for (int w = 0; w < options.jobs; ++w) {
        int ends[2];
        if (pipe(ends) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        // Output still buffered would be copied into the child by fork and printed a second time
        // by its own flush.
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
        if (pid == 0) {
            close(ends[0]);
            // These are the read ends of earlier workers, inherited through fork. Their write ends
            // were closed in the parent before this fork.
            for (const pollfd& other : pipes) close(other.fd);
            runShare(options, w, ends[1]);
            close(ends[1]);
            std::fflush(nullptr);
            // Leaves without the exit handlers and static destructors copied from the parent,
            // which is why stdio is flushed by hand just before.
            _exit(0);
        }
        // While the parent held this write end, read would never report the end of the pipe and
        // the loop below would not finish.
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
            // A closed pipe is marked by fd -1, which poll skips. A hang-up also sets revents, so
            // the read that finds the end still takes place.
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
            // One read can bring several lines or stop inside one; an unfinished tail waits in
            // partial for the next read.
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
        // A worker that died may not have sent its last result, so it counts as a crash of its own
        // and failures() is not zero.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "payback_soak: a worker failed\n");
            ++totals.crashes;
        }
    }
    return totals;
}

}  // namespace soak
