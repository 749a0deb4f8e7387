// The printer command on Windows: cmd.exe /c in a job of its own, through a
// pipe that holds no byte on its standard input and one from its standard
// error.

#include "platform/printer_command.h"

#include "platform/windows/system_printer_channel.h"
#include "platform/windows/wide_text.h"

#include <atomic>
#include <vector>

namespace {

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


class SystemPrinterCommand final : public PrinterCommand {
public:
    ~SystemPrinterCommand() override
    {
        closeInput();
        closeWords();
        closeProcess();
        closeHandle(event_, nullptr);
    }

    int start(const std::string& command) noexcept override
    {
        const auto cannotStart = [this] {
            const DWORD error = ::GetLastError();
            closeInput();
            closeWords();
            closeProcess();
            return static_cast<int>(error != 0 ? error : ERROR_GEN_FAILURE);
        };
        if (event_ == nullptr) {
            event_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
            if (event_ == nullptr) {
                return cannotStart();
            }
        }
        std::wstring line;
        try {
            line = wideFromUtf8(command);
        } catch (...) {
            ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return cannotStart();
        }
        CommandHandles handles;
        HANDLE pipe = INVALID_HANDLE_VALUE;
        if (!openInputPipe(handles.input, pipe)) {
            return cannotStart();
        }
        channel_.handle = pipe;
        channel_.event = event_;
        channel_.holdsNoBytes = true;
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
        if (!startShell(line, handles, started)) {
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
        endedByProgram_ = false;
        return 0;
    }

    bool running() const noexcept override { return process_ != nullptr; }
    void closeInput() noexcept override { channel_.close(); }

    void collectWords(PrinterNotes& notes) noexcept override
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
            if (!::ReadFile(words_, buffer, waiting < sizeof buffer ? waiting : sizeof buffer, &got, nullptr) ||
                got == 0) {
                closeWords();
                return;
            }
            notes.addCommandWords(buffer, got);
        }
    }

    void closeWords() noexcept override { closeHandle(words_, INVALID_HANDLE_VALUE); }

    // The command has a console of its own, never shown: it cannot use the
    // program's.
    bool stoppedForTerminal() noexcept override { return false; }

    // A command that the program ends is told of with no exit status: the
    // status is the program's.
    std::optional<End> reap(bool block) noexcept override
    {
        if (::WaitForSingleObject(process_, block ? endingWaitMilliseconds : 0) != WAIT_OBJECT_0 && !block) {
            return std::nullopt;
        }
        End end;
        DWORD code = 0;
        if (!endedByProgram_ && ::GetExitCodeProcess(process_, &code)) {
            end.status = static_cast<int>(code);
        }
        closeProcess();
        return end;
    }

    // The whole job, so that nothing the command started is left behind.
    // Windows ends no process by a signal.
    std::optional<int> endGroup(bool) noexcept override
    {
        if (job_ == nullptr || !::TerminateJobObject(job_, endedByProgram)) {
            ::TerminateProcess(process_, endedByProgram);
        }
        endedByProgram_ = true;
        return std::nullopt;
    }

    void leave() noexcept override { closeProcess(); }
    long long processId() const noexcept override { return static_cast<long long>(::GetProcessId(process_)); }

    PrinterWrite write(std::span<const std::uint8_t> bytes) noexcept override { return channel_.write(bytes); }
    PrinterWrite cancel() noexcept override { return channel_.cancel(); }
    std::optional<int> unreadBytes() noexcept override { return channel_.unreadBytes(); }
    bool saidReady() const noexcept override { return false; }
    bool readerGone() const noexcept override { return false; }
    bool waitForEvent(Awaited what, const PrinterWake* wake, std::chrono::milliseconds time) noexcept override
    {
        return what == Awaited::commandEnd ? waitWithWake(process_, wake, time)
                                           : channel_.waitForEvent(what, wake, time);
    }

private:
    void closeProcess() noexcept
    {
        closeHandle(process_, nullptr);
        closeHandle(job_, nullptr);
    }

    SystemChannel channel_;                // the write end of the command's standard input
    HANDLE words_ = INVALID_HANDLE_VALUE;  // the read end of its standard error
    HANDLE event_ = nullptr;               // for the overlapped writes
    HANDLE process_ = nullptr;             // cmd.exe, while it is not reaped
    HANDLE job_ = nullptr;                 // cmd.exe and what it starts
    bool endedByProgram_ = false;
};

}  // namespace

std::unique_ptr<PrinterCommand> makePrinterCommand() { return std::make_unique<SystemPrinterCommand>(); }
