// The shared printer target tests on Windows: the receiving program is
// payback_printer_receiver.exe, built beside the tests and run by cmd.exe;
// the locks are LockFileEx's.

#include "printer_fixture.h"

#include "platform/windows/wide_text.h"
#include "port_sending.h"

#include <atomic>
#include <string>

#include <windows.h>

namespace printer_fixture {

using namespace std::chrono_literals;

const std::chrono::milliseconds commandTimeout = 3s;
const bool inputHoldsUnreadBytes = false;
const std::size_t moreThanTheInputHolds = 5;
const bool commandPidIsTheReceivers = false;
// Windows gives this error when a folder in the path is missing; a missing file in an existing
// folder would give ERROR_FILE_NOT_FOUND.
const int missingFolderError = ERROR_PATH_NOT_FOUND;

// The counter separates calls within a process, also from several threads; the process id and the
// tick count separate processes, even when an id is reused.
std::filesystem::path newFolder()
{
    static std::atomic<unsigned> count{0};
    const auto folder = std::filesystem::temp_directory_path() /
                        (L"payback-printer-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                         std::to_wstring(++count) + L"-" + std::to_wstring(::GetTickCount64()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::string setting(const std::filesystem::path& path) { return utf8FromWide(path.wstring()); }

// Builds a command line for cmd.exe, quoting just the value of each step: out=a b.prn becomes
// out="a b.prn". With no steps it is the quoted program path alone.
std::string receiver(const std::vector<std::string>& steps)
{
    wchar_t self[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    const auto program =
        std::filesystem::path(std::wstring(self, length)).parent_path() / L"payback_printer_receiver.exe";
    std::string line = "\"" + utf8FromWide(program.wstring()) + "\"";
    for (const std::string& step : steps) {
        // Without an equals sign, find gives npos and npos + 1 wraps to 0, so the whole step is
        // quoted as a value.
        const std::size_t equals = step.find('=');
        line += " " + step.substr(0, equals + 1) + "\"" + step.substr(equals + 1) + "\"";
    }
    return line;
}

long long pidIn(const std::filesystem::path& path)
{
    std::string text;
    // Tries for about ten seconds, 1000 times 10 ms. The closing newline shows that the number has
    // been written in full.
    for (int tries = 0; tries < 1000 && (text.empty() || text.back() != '\n'); ++tries) {
        ::Sleep(10);
        text = readFile(path);
    }
    // 0 means that nothing was ever written.
    return text.empty() ? 0 : std::stoll(text);
}

// A process that cannot be opened counts as ended. One that has ended but is still held by some
// handle opens, and is then found signalled.
bool processRunning(long long pid)
{
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) {
        return false;
    }
    const bool running = ::WaitForSingleObject(process, 0) != WAIT_OBJECT_0;
    ::CloseHandle(process);
    return running;
}

// Does nothing if the process is already gone.
void endProcess(long long pid)
{
    if (const HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid))) {
        ::TerminateProcess(process, 1);
        ::CloseHandle(process);
    }
}

// Completes the type that OtherUser holds by pointer, so it must stand before the constructor and
// destructor.
struct OtherUser::Handle {
    HANDLE file = INVALID_HANDLE_VALUE;
};

// Creates the file if it is absent. A failure is not thrown but shows in opened().
OtherUser::OtherUser(const std::filesystem::path& path) : handle_(std::make_unique<Handle>())
{
    handle_->file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, 0, nullptr);
}

// Closing the handle also gives up a lock still held through it.
OtherUser::~OtherUser()
{
    if (handle_->file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle_->file);
    }
}

bool OtherUser::opened() const { return handle_->file != INVALID_HANDLE_VALUE; }

// The range starts at 0 and has the greatest possible length, so it also covers bytes appended
// later. Without wait, a lock held elsewhere makes the call return false at once.
bool OtherUser::lock(bool wait)
{
    OVERLAPPED range{};
    return ::LockFileEx(handle_->file, LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY), 0, MAXDWORD,
                        MAXDWORD, &range) != FALSE;
}

}  // namespace printer_fixture
