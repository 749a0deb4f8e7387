#include "platform/windows/command_printer_port.h"

#include "platform/windows/printer_byte_send.h"

#include <atomic>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// How often the end of a report looks whether the command has exited, and
// takes in what it wrote to its standard error.
constexpr DWORD watchStepMilliseconds = 10;

// How long a command whose report was cut short (a break, a fault of the
// program) may take to finish on the end of its input before it is ended;
// one that has stopped taking bytes gets only the last moment.
constexpr auto unfinishedGrace = 750ms;
constexpr auto stalledGrace = 0ms;
// How long the end of an ended job is waited for.
constexpr DWORD endingWaitMilliseconds = 5000;
// The exit code of a command that the program ends.
constexpr UINT endedByProgram = 1;

void closeHandle(HANDLE& handle, HANDLE none) noexcept
{
    if (handle != none) {
        ::CloseHandle(handle);
        handle = none;
    }
}

// The handles given to the command, each inheritable only for its start.
struct CommandHandles {
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE output = INVALID_HANDLE_VALUE;
    HANDLE error = INVALID_HANDLE_VALUE;

    CommandHandles() = default;
    CommandHandles(const CommandHandles&) = delete;
    CommandHandles& operator=(const CommandHandles&) = delete;
    ~CommandHandles()
    {
        closeHandle(input, INVALID_HANDLE_VALUE);
        closeHandle(output, INVALID_HANDLE_VALUE);
        closeHandle(error, INVALID_HANDLE_VALUE);
    }
};

// A pipe that holds no byte: a write ends only when the command reads the
// byte. The command's end is the server, ours the client, opened for
// overlapped writes. The name is the program's own: its process, a count
// and the time.
bool openInputPipe(HANDLE& server, HANDLE& client) noexcept
{
    static std::atomic<unsigned> count{0};
    const std::wstring name = L"\\\\.\\pipe\\payback-printer-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++count) + L"-" + std::to_wstring(::GetTickCount64());
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    server = ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
                                0, 0, &inheritable);
    if (server == INVALID_HANDLE_VALUE) {
        return false;
    }
    client = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (client == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        closeHandle(server, INVALID_HANDLE_VALUE);
        ::SetLastError(error);
        return false;
    }
    return true;
}

std::wstring systemCommandShell()
{
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return L"cmd.exe";
    }
    return std::wstring(folder, length) + L"\\cmd.exe";
}

// Starts cmd.exe from the system folder, suspended, with the three handles
// as its standard ones and no other handle of the program. /d leaves out the
// start-up commands of the registry, as sh -c reads no start-up file; /s
// with the quotes around it keeps the command line as the user wrote it.
bool startShell(const std::wstring& command, const CommandHandles& handles, PROCESS_INFORMATION& started) noexcept
{
    try {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        std::vector<unsigned char> storage(size);
        auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
        if (!::InitializeProcThreadAttributeList(attributes, 1, 0, &size)) {
            return false;
        }
        HANDLE inherited[] = {handles.input, handles.output, handles.error};
        bool ok = ::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                              sizeof inherited, nullptr, nullptr) != FALSE;
        STARTUPINFOEXW startup{};
        startup.StartupInfo.cb = sizeof startup;
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = handles.input;
        startup.StartupInfo.hStdOutput = handles.output;
        startup.StartupInfo.hStdError = handles.error;
        startup.lpAttributeList = attributes;
        const std::wstring shell = systemCommandShell();
        std::wstring line = L"cmd.exe /d /s /c \"" + command + L"\"";
        // A console of its own, never shown: the command cannot write on the
        // screen nor read the keys, and a Ctrl+Break typed there is not its.
        ok = ok && ::CreateProcessW(shell.c_str(), line.data(), nullptr, nullptr, TRUE,
                                    CREATE_NO_WINDOW | CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                                    nullptr, &startup.StartupInfo, &started);
        const DWORD error = ::GetLastError();
        ::DeleteProcThreadAttributeList(attributes);
        ::SetLastError(error);
        return ok;
    } catch (...) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
}

}  // namespace

CommandPrinterPort::CommandPrinterPort(std::wstring command, std::chrono::milliseconds timeout, PrinterWait wait,
                                       PrinterNotes& notes)
    : command_(std::move(command)), timeout_(timeout), wait_(std::move(wait)), notes_(notes)
{
}

CommandPrinterPort::~CommandPrinterPort()
{
    if (process_ != nullptr && allTaken_) {
        // The break came while the command finished a report it holds whole:
        // it goes on by itself.
        closePipe();
        collectWords();
        closeWords();
        closeProcess();
        notes_.leftRunning = true;
    } else if (process_ != nullptr) {
        // A report cut short: the command gets the end of its input and a
        // moment to finish, then its job is ended.
        stopCommand(timedOut_ ? stalledGrace : unfinishedGrace);
    }
    closePipe();
    closeWords();
    closeProcess();
    closeHandle(event_, nullptr);
}

void CommandPrinterPort::endRun(bool byBreak) noexcept
{
    if (process_ == nullptr || allTaken_ || !byBreak || notes_.trouble != PrinterNotes::Trouble::none) {
        return;
    }
    notes_.cutByBreak = true;
    notes_.bytesGiven = bytesGiven_;
    notes_.commandPid = static_cast<long long>(::GetProcessId(process_));
    closePipe();
    collectWords();
    closeWords();
    closeProcess();
}

std::uint8_t CommandPrinterPort::sendByte(std::uint8_t byte) noexcept
{
    if (process_ == nullptr && !start()) {
        return printer_status::timeOut;
    }
    const PrinterSendOutcome sent =
        sendPrinterByte(pipe_, event_, byte, timeout_, wait_, [this] { collectWords(); });
    if (sent.status == 0) {
        ++bytesGiven_;
    }
    if (sent.status != 0 && !sent.broken) {
        if (sent.error == ERROR_NO_DATA || sent.error == ERROR_BROKEN_PIPE) {
            notes_.trouble = PrinterNotes::Trouble::stoppedReading;
        } else if (sent.error != 0) {
            notes_.trouble = PrinterNotes::Trouble::writeFailed;
            notes_.error = static_cast<int>(sent.error);
        } else {
            notes_.trouble = PrinterNotes::Trouble::nothingTaken;
            timedOut_ = true;
        }
    }
    return sent.status;
}

std::uint8_t CommandPrinterPort::endReport() noexcept
{
    if (process_ == nullptr) {
        return 0;
    }
    // Every byte written has been read: the command holds the whole report.
    closePipe();
    allTaken_ = true;
    const std::uint8_t ended = waitForExit();
    if (process_ == nullptr) {
        allTaken_ = false;
        closeWords();
        if (ended == 0) {
            ++notes_.reportsPrinted;
        }
    }
    return ended;
}

bool CommandPrinterPort::start() noexcept
{
    const auto cannotStart = [this] {
        notes_.trouble = PrinterNotes::Trouble::cannotStart;
        notes_.error = static_cast<int>(::GetLastError());
        closePipe();
        closeWords();
        closeProcess();
        return false;
    };
    if (event_ == nullptr) {
        event_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (event_ == nullptr) {
            return cannotStart();
        }
    }
    CommandHandles handles;
    if (!openInputPipe(handles.input, pipe_)) {
        return cannotStart();
    }
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    if (!::CreatePipe(&words_, &handles.error, &inheritable, 0)
        || !::SetHandleInformation(words_, HANDLE_FLAG_INHERIT, 0)) {
        return cannotStart();
    }
    handles.output = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                   OPEN_EXISTING, 0, nullptr);
    if (handles.output == INVALID_HANDLE_VALUE) {
        return cannotStart();
    }
    PROCESS_INFORMATION started{};
    if (!startShell(command_, handles, started)) {
        return cannotStart();
    }
    process_ = started.hProcess;
    // Where the program itself runs in a job that allows no other, the
    // command goes without one, and only cmd.exe can be ended.
    job_ = ::CreateJobObjectW(nullptr, nullptr);
    if (job_ != nullptr && !::AssignProcessToJobObject(job_, process_)) {
        closeHandle(job_, nullptr);
    }
    ::ResumeThread(started.hThread);
    ::CloseHandle(started.hThread);
    timedOut_ = false;
    allTaken_ = false;
    bytesGiven_ = 0;
    return true;
}

// Waits for the command's end once it has read everything, for as long as
// it takes: a failed exit is an I/O error. A break ends the wait and leaves
// the command, which holds the report, running.
std::uint8_t CommandPrinterPort::waitForExit() noexcept
{
    bool waiting = false;
    for (;;) {
        if (reap()) {
            collectWords();
            if (notes_.exitStatus.value_or(0) != 0) {
                notes_.trouble = PrinterNotes::Trouble::failed;
                return printer_status::ioError;
            }
            return 0;
        }
        if (!waiting) {
            waiting = true;
            wait_.aboutToWait();
        }
        collectWords();
        if (wait_.round(process_, watchStepMilliseconds)) {
            return printer_status::timeOut;
        }
    }
}

// Reaps the command if it has ended, and keeps its exit status.
bool CommandPrinterPort::reap() noexcept
{
    if (::WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) {
        return false;
    }
    DWORD code = 0;
    notes_.exitStatus.reset();
    notes_.exitSignal.reset();
    if (::GetExitCodeProcess(process_, &code)) {
        notes_.exitStatus = static_cast<int>(code);
    }
    closeProcess();
    return true;
}

// The end of its input, `grace` to finish, then the whole job is ended, so
// that nothing the command started is left behind. A command that the
// program ends is told of with no exit status: the status is the program's.
void CommandPrinterPort::stopCommand(std::chrono::milliseconds grace) noexcept
{
    closePipe();
    const PrinterClock::time_point until = PrinterClock::now() + grace;
    for (;;) {
        collectWords();
        if (reap()) {
            return;
        }
        if (PrinterClock::now() >= until) {
            break;
        }
        ::WaitForSingleObject(process_, watchStepMilliseconds);
    }
    if (job_ == nullptr || !::TerminateJobObject(job_, endedByProgram)) {
        ::TerminateProcess(process_, endedByProgram);
    }
    ::WaitForSingleObject(process_, endingWaitMilliseconds);
    collectWords();
    notes_.exitStatus.reset();
    notes_.exitSignal.reset();
    closeProcess();
}

void CommandPrinterPort::collectWords() noexcept
{
    while (words_ != INVALID_HANDLE_VALUE) {
        DWORD waiting = 0;
        if (!::PeekNamedPipe(words_, nullptr, 0, nullptr, &waiting, nullptr)) {
            closeWords();
            return;
        }
        if (waiting == 0) {
            return;
        }
        char buffer[1024];
        DWORD got = 0;
        if (!::ReadFile(words_, buffer, waiting < sizeof buffer ? waiting : sizeof buffer, &got, nullptr) || got == 0) {
            closeWords();
            return;
        }
        notes_.addCommandWords(buffer, got);
    }
}

void CommandPrinterPort::closePipe() noexcept { closeHandle(pipe_, INVALID_HANDLE_VALUE); }

void CommandPrinterPort::closeWords() noexcept { closeHandle(words_, INVALID_HANDLE_VALUE); }

void CommandPrinterPort::closeProcess() noexcept
{
    closeHandle(process_, nullptr);
    closeHandle(job_, nullptr);
}
