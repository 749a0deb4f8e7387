// The shared printer target tests on Unix: the receiving program is a line
// for /bin/sh of the usual tools, the locks are flock's.

#include "printer_fixture.h"

#include "port_sending.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace printer_fixture {

using namespace std::chrono_literals;

const std::chrono::milliseconds commandTimeout = 200ms;
const bool inputHoldsUnreadBytes = true;
// A Linux pipe holds 65536 bytes unless set otherwise, so 70000 cannot all go in while nobody
// reads.
const std::size_t moreThanTheInputHolds = 70000;
const bool commandPidIsTheReceivers = true;
const int missingFolderError = ENOENT;

std::filesystem::path newFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "payback-printer-XXXXXX").string();
    // mkdtemp writes the new name over the X's in place, so the string cannot be const; a failure
    // gives an empty path for the caller to check.
    if (::mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

std::string setting(const std::filesystem::path& path) { return path.string(); }

namespace {

// Single quotes for the shell; the texts of the tests hold none.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

// Each step is name=value and becomes one shell command: {"read=10", "exit=3"} gives "head -c 10
// >> /dev/null; exit 3". An "out" step adds no command; it only redirects the reads after it,
// which append.
std::string receiver(const std::vector<std::string>& steps)
{
    std::string line;
    std::string out = "/dev/null";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string& step = steps[i];
        const std::size_t equals = step.find('=');
        const std::string name = step.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : step.substr(equals + 1);
        std::string said;
        if (name == "out") {
            out = quoted(value);
            continue;
        }
        if (name == "read") {
            said = (value == "all" ? "cat" : "head -c " + value) + " >> " + out;
        } else if (name == "sleep") {
            // The last step becomes the shell, which keeps its process number.
            said = std::string(i + 1 == steps.size() ? "exec " : "") + "sleep " +
                   std::to_string(std::stoi(value) / 1000.0);
        } else if (name == "err") {
            said = "echo " + quoted(value) + " >&2";
        } else if (name == "pid") {
            // $$ is the shell's own number, and stays right for a last "sleep" step, which takes
            // the shell over by exec.
            said = "echo $$ >> " + quoted(value);
        } else if (name == "exit") {
            said = "exit " + value;
        } else {
            said = "exit 100";
        }
        line += (line.empty() ? "" : "; ") + said;
    }
    return line;
}

long long pidIn(const std::filesystem::path& path)
{
    std::string text;
    // The newline that echo writes last tells a whole number from one half written; after 1000
    // waits of 10 ms an empty file gives 0.
    for (int tries = 0; tries < 1000 && (text.empty() || text.back() != '\n'); ++tries) {
        ::poll(nullptr, 0, 10);
        text = readFile(path);
    }
    return text.empty() ? 0 : std::stoll(text);
}

// Signal 0 is not delivered, only checked: an error other than ESRCH, such as EPERM, still means
// that the process exists.
bool processRunning(long long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

void endProcess(long long pid) { ::kill(static_cast<pid_t>(pid), SIGKILL); }

struct OtherUser::Handle {
    int fd = -1;
};

OtherUser::OtherUser(const std::filesystem::path& path) : handle_(std::make_unique<Handle>())
{
    // A lock of flock belongs to this open of the file, so it stands against another open even in
    // the same process; O_CLOEXEC keeps a started command from inheriting it and holding the lock
    // on.
    handle_->fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
}

OtherUser::~OtherUser()
{
    if (handle_->fd >= 0) {
        ::close(handle_->fd);
    }
}

bool OtherUser::opened() const { return handle_->fd >= 0; }

bool OtherUser::lock(bool wait) { return ::flock(handle_->fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0; }

}  // namespace printer_fixture
