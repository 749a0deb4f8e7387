/*
 * Runs one program in a pseudoconsole, types into it as key events and reads its screen back as
 * cells. A session makes its work folder first; start then sets up the pipes, the pseudoconsole
 * and the drain thread, attaches the test process to the new console through a short-lived host
 * program and launches the program under test. From then on press writes input records, refresh
 * copies the visible window into picture_, and the cell and text readers look at that copy alone.
 * waitFor and waitExit refresh it themselves. The destructor ends a program not yet waited for,
 * closes the console and removes the files.
 */
#include "console_session.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace console_e2e {
namespace {

using Clock = std::chrono::steady_clock;

// How long the waits let the program work between two looks at its console.
constexpr DWORD lookInterval = 5;
// How long a wait takes unless told.
constexpr std::chrono::milliseconds defaultTimeout = 20s;

// The error number is read in here, so call this straight after the function that failed: another
// Windows call in between may replace it.
[[noreturn]] void throwWindowsError(const std::string& what) {
    throw std::runtime_error(what + ": Windows error " + std::to_string(GetLastError()));
}

// Creating the folder is itself the test for a free name, so two test processes that arrive at the
// same name cannot both get it.
std::filesystem::path makeWorkDir() {
    wchar_t base[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, base);
    // A result above MAX_PATH is the size the buffer would have needed, not the length of a path
    // written to it.
    if (length == 0 || length > MAX_PATH) throwWindowsError("GetTempPathW");
    for (unsigned attempt = 0;; ++attempt) {
        const std::wstring name = L"payback-console-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(attempt);
        std::filesystem::path folder = std::filesystem::path(base) / name;
        if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
        // Only a name already taken is worth another try with the next number; any other error
        // would come back each time.
        if (GetLastError() != ERROR_ALREADY_EXISTS || attempt > 100) throwWindowsError("CreateDirectoryW");
    }
}

// The test's environment with the session's settings over it, as a block
// of NUL-ended strings ended by another NUL, sorted as Windows keeps it.
std::wstring environmentBlock(const std::map<std::wstring, std::optional<std::wstring>>& settings) {
    std::map<std::wstring, std::wstring> variables;
    // Leads from the upper-case form of a name to the spelling under which variables holds it.
    std::map<std::wstring, std::wstring> namesByUpperCase;
    const auto upper = [](std::wstring name) {
        for (wchar_t& c : name) c = static_cast<wchar_t>(towupper(c));
        return name;
    };
    if (wchar_t* strings = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = strings; *entry != 0; entry += wcslen(entry) + 1) {
            const std::wstring text = entry;
            // The search begins at the second character, so "=C:=C:\work" splits into the name
            // "=C:" and the value "C:\work".
            const std::size_t equals = text.find(L'=', 1);  // names of drives' folders start with '='
            if (equals == std::wstring::npos) continue;
            const std::wstring name = text.substr(0, equals);
            namesByUpperCase[upper(name)] = name;
            variables[name] = text.substr(equals + 1);
        }
        FreeEnvironmentStringsW(strings);
    }
    for (const auto& [name, value] : settings) {
        // Names are the same in any case on Windows.
        if (const auto known = namesByUpperCase.find(upper(name)); known != namesByUpperCase.end()) {
            // The inherited spelling goes first: with "Path" inherited and "PATH" set, the block
            // would otherwise hold both.
            variables.erase(known->second);
        }
        // An empty optional adds nothing after the erasure, which is how a setting removes an
        // inherited variable.
        if (value) variables[name] = *value;
    }
    std::wstring block;
    for (const auto& [name, value] : variables) {
        block += name + L"=" + value;
        block.push_back(L'\0');
    }
    block.push_back(L'\0');
    return block;
}

// One argument quoted as the C runtime splits a command line.
std::wstring quoted(const std::wstring& argument) {
    // An empty argument needs its quotes too, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, each backslash is doubled and one more escapes the quote itself: a\"b
        // becomes "a\\\"b". Backslashes before any other character stand for themselves and stay
        // single.
        if (c == L'"') text.append(backslashes * 2 + 1, L'\\');
        else text.append(backslashes, L'\\');
        backslashes = 0;
        text.push_back(c);
    }
    text.append(backslashes * 2, L'\\');
    return text + L"\"";
}

// CONIN$ and CONOUT$ mean the console the process is attached to at the moment of the call. The
// handle is not inheritable; start opens separate ones for the program under test.
HANDLE openConsole(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       0, nullptr);
}

// Leaves the handle marked invalid, so closing it a second time does nothing. Null is accepted as
// well.
void closeHandle(HANDLE& handle) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
}

}  // namespace

// GoogleTest finds this by its name and argument type when it prints a value. The character goes
// out as a number, so control characters stay readable.
void PrintTo(const Key& key, std::ostream* out) {
    *out << "{vk " << key.virtualKey << ", char " << static_cast<unsigned>(key.character) << ", state "
         << key.controlState << "}";
}

// Modes and attributes are sets of bits and are written in hexadecimal; the stream is back in
// decimal before the cursor size.
void PrintTo(const ConsoleState& state, std::ostream* out) {
    *out << std::hex << "{input mode " << state.inputMode << ", output mode " << state.outputMode << ", attributes "
         << state.attributes << std::dec << ", cursor size " << state.cursorSize
         << (state.cursorVisible ? ", visible" : ", hidden") << "}";
}

// Turns text into the keys that type it on the current keyboard layout. Carriage return and
// backspace become their own keys; any other character outside printable ASCII throws.
std::vector<Key> keysOf(std::string_view text) {
    std::vector<Key> result;
    for (const char c : text) {
        if (c == '\r') {
            result.push_back(keys::enter);
        } else if (c == '\b') {
            result.push_back(keys::backspace);
        } else {
            if (c < 0x20 || c > 0x7E) throw std::invalid_argument("keysOf types printable ASCII, CR and BS");
            // The low byte of the result is the virtual key, the high byte the shift state. On a
            // US layout 'A' gives 0x0141: key 0x41 with Shift.
            const SHORT scan = VkKeyScanW(static_cast<wchar_t>(c));
            Key key{.virtualKey = static_cast<WORD>(scan & 0xFF), .character = static_cast<wchar_t>(c)};
            // -1 means that the layout has no key for the character. Its low byte, 0xFF, is no key
            // either, so the character travels with key 0.
            if (scan == -1) key.virtualKey = 0;
            else if ((scan & 0x100) != 0) key.controlState = SHIFT_PRESSED;
            result.push_back(key);
        }
    }
    return result;
}

// The first conversion only measures, the second fills the string. Empty text returns early
// because WideCharToMultiByte takes a length of 0 as an error.
std::string utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length, nullptr,
                        nullptr);
    return bytes;
}

// Measures, then converts, as utf8 does in the other direction, with the same early return for
// empty text.
std::wstring utf16(std::string_view text) {
    if (text.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// An absolute Unix path gets the drive under which wine shows the root folder by default: "/tmp/a"
// becomes "Z:\tmp\a". Other paths only have their slashes turned.
std::filesystem::path windowsPath(std::string_view path) {
    std::string text(path);
    if (text.starts_with('/')) text = "Z:" + text;
    std::replace(text.begin(), text.end(), '/', '\\');
    return std::filesystem::path(utf16(text));
}

// The foreground takes the low four bits and the background the next four: 15 on 1 gives 0x1F.
WORD attributeOf(e2e::PcColours colours) {
    return static_cast<WORD>(colours.foreground | (colours.background << 4));
}

// The work folder exists from here on, before any program runs, so that workPath can name a file
// in the options given to start.
ConsoleSession::ConsoleSession(std::filesystem::path programUnderTest)
    : programUnderTest_(std::move(programUnderTest)), workDir_(makeWorkDir()) {}

// Translates the start request shared by all systems into SessionOptions, from UTF-8 to UTF-16. A
// setting without a value stays without one, so environmentBlock removes that variable.
void ConsoleSession::startProgram(const e2e::ProgramStart& start) {
    if (programUnderTest_.empty()) throw std::logic_error("the session was given no program to start");
    SessionOptions options{.program = programUnderTest_, .rows = start.rows, .cols = start.cols,
                           .errorOutputApart = start.errorOutputApart};
    for (const auto& [name, value] : start.environment) {
        options.environment[utf16(name)] = value ? std::optional(utf16(*value)) : std::nullopt;
    }
    this->start(options);
}

void ConsoleSession::pressBreakKey() { press(keys::ctrlBackslash); }

// The file lies beside the work folder, not in it: += lengthens the folder's own name. So
// workDirEntries does not list it.
std::filesystem::path ConsoleSession::errorPath() const {
    std::filesystem::path path = workDir_;
    path += L".stderr";
    return path;
}

// Where readFileBytes gives no value the result is empty, just as for a program that wrote
// nothing.
std::string ConsoleSession::errorOutput() const { return readFileBytes(errorPath()).value_or(""); }

// The order matters: the program has the work folder as its current directory, and Windows does
// not remove a folder in use, so the process must end before the files go.
ConsoleSession::~ConsoleSession() {
    if (process_ != nullptr && !ended_) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 5000);
    }
    closeConsole();
    if (process_ != nullptr) CloseHandle(process_);
    // With an error code the removals report a failure instead of throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(workDir_, ignored);
    std::filesystem::remove(errorPath(), ignored);
}

// Takes down what start and attach built, and copes with a start that stopped halfway. The harness
// leaves the console first; the pseudoconsole closes while the drain thread still reads; the pipe
// end that thread uses is closed last.
void ConsoleSession::closeConsole() {
    closeHandle(consoleIn_);
    closeHandle(consoleOut_);
    FreeConsole();
    if (console_ != nullptr) {
        // The pseudoconsole sends its last output while it closes: the
        // drain goes on until the pipe breaks.
        ClosePseudoConsole(console_);
        console_ = nullptr;
    }
    closeHandle(inputWrite_);
    if (drainThread_ != nullptr) {
        if (WaitForSingleObject(drainThread_, 5000) != WAIT_OBJECT_0) {
            // A thread still blocked in ReadFile has its read cancelled. The wait after that has
            // no limit, because the thread uses this session and must not outlive it.
            CancelSynchronousIo(drainThread_);
            WaitForSingleObject(drainThread_, INFINITE);
        }
        CloseHandle(drainThread_);
        drainThread_ = nullptr;
    }
    closeHandle(outputRead_);
}

// Body of the drain thread; self is the session that started it. It ends when the read fails, as
// it does once the other end of the pipe is closed.
DWORD WINAPI ConsoleSession::drainOutput(void* self) {
    auto* session = static_cast<ConsoleSession*>(self);
    char buffer[65536];
    DWORD got = 0;
    // The pseudoconsole blocks once its pipe is full: what it sends to a
    // terminal is read and left.
    while (ReadFile(session->outputRead_, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    }
    return 0;
}

namespace {

// A list of attributes for CreateProcessW, released with it.
class ProcessAttributes {
public:
    explicit ProcessAttributes(DWORD count) {
        SIZE_T size = 0;
        // This first call is expected to fail: without a buffer it only reports the size needed.
        InitializeProcThreadAttributeList(nullptr, count, 0, &size);
        storage_.resize(size);
        if (!InitializeProcThreadAttributeList(list(), count, 0, &size)) {
            throwWindowsError("InitializeProcThreadAttributeList");
        }
    }
    ~ProcessAttributes() { DeleteProcThreadAttributeList(list()); }
    ProcessAttributes(const ProcessAttributes&) = delete;
    ProcessAttributes& operator=(const ProcessAttributes&) = delete;

    // The list keeps the pointer, not a copy, so the value must stay in place until the process
    // has been created.
    void add(DWORD_PTR attribute, void* value, SIZE_T size) {
        if (!UpdateProcThreadAttribute(list(), 0, attribute, value, size, nullptr, nullptr)) {
            throwWindowsError("UpdateProcThreadAttribute");
        }
    }
    LPPROC_THREAD_ATTRIBUTE_LIST list() { return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data()); }

private:
    // Holds the list itself; it must not be resized once the list is initialised, as list() points
    // into it.
    std::vector<char> storage_;
};

}  // namespace

// Starts the session's one program. On failure it throws and process_ stays null; whatever was
// already opened in members is left to the destructor.
void ConsoleSession::start(const SessionOptions& options) {
    if (process_ != nullptr) throw std::logic_error("the session has already started a program");
    // The pseudoconsole's host inherits every inheritable handle of the test;
    // were the test's own output among them, whatever runs the test would
    // wait for that host too.
    for (const DWORD standard : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        const HANDLE handle = GetStdHandle(standard);
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
    }

    HANDLE inputRead = INVALID_HANDLE_VALUE;
    HANDLE outputWrite = INVALID_HANDLE_VALUE;
    // The read end of this pipe and the write end of the next go to the pseudoconsole; the session
    // keeps the opposite ends.
    if (!CreatePipe(&inputRead, &inputWrite_, nullptr, 0)) throwWindowsError("CreatePipe");
    if (!CreatePipe(&outputRead_, &outputWrite, nullptr, 0)) throwWindowsError("CreatePipe");
    const COORD size{static_cast<SHORT>(options.cols), static_cast<SHORT>(options.rows)};
    // Kept as the size asked for, which leftAsFound later compares with the window.
    windowRows_ = options.rows;
    windowCols_ = options.cols;
    const HRESULT made = CreatePseudoConsole(size, inputRead, outputWrite, 0, &console_);
    // The pseudoconsole holds its own copies.
    closeHandle(inputRead);
    // Were this end left open here, the pipe would not break when the pseudoconsole closes, and
    // drainOutput would go on waiting.
    closeHandle(outputWrite);
    if (FAILED(made)) {
        console_ = nullptr;
        throw std::runtime_error("CreatePseudoConsole: " + std::to_string(made));
    }
    // Reading starts before any program runs, so that early output cannot fill the pipe and hold
    // up the console.
    drainThread_ = CreateThread(nullptr, 0, &ConsoleSession::drainOutput, this, 0, nullptr);
    if (drainThread_ == nullptr) throwWindowsError("CreateThread");

    // A program that changes nothing holds the console while the harness
    // attaches to it and opens the console's handles for the program under
    // test: under wine a program in a pseudoconsole gets no console handles
    // of its own as standard handles.
    PROCESS_INFORMATION host = createProcess(windowsPath(PAYBACK_CONSOLE_HOST), {L"--host"}, {}, nullptr);
    CloseHandle(host.hThread);
    try {
        attach(host.dwProcessId);
    } catch (...) {
        // The host is not in process_, so the destructor would not end it; that has to happen
        // before the error goes on.
        TerminateProcess(host.hProcess, 0);
        CloseHandle(host.hProcess);
        throw;
    }
    // Taken before the program under test exists: this is the state that leftAsFound and
    // cellInOwnColours measure against.
    stateAtStart_ = stateNow();

    SECURITY_ATTRIBUTES inherited{.nLength = sizeof(SECURITY_ATTRIBUTES), .lpSecurityDescriptor = nullptr,
                                  .bInheritHandle = TRUE};
    StandardHandles standard{};
    standard.input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherited, OPEN_EXISTING, 0, nullptr);
    standard.output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherited, OPEN_EXISTING, 0, nullptr);
    if (options.errorOutputApart) {
        standard.error = CreateFileW(errorPath().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    } else {
        // A duplicate gives standard error a handle value of its own, since createProcess refuses
        // the same handle for output and error.
        DuplicateHandle(GetCurrentProcess(), standard.output, GetCurrentProcess(), &standard.error, 0, TRUE,
                        DUPLICATE_SAME_ACCESS);
    }
    PROCESS_INFORMATION started{};
    // An error is kept as text and thrown only after the handles are closed and the host is ended,
    // so success and failure share one clean-up.
    std::string failure;
    if (standard.input == INVALID_HANDLE_VALUE || standard.output == INVALID_HANDLE_VALUE ||
        standard.error == INVALID_HANDLE_VALUE || standard.error == nullptr) {
        failure = "cannot open the standard handles: Windows error " + std::to_string(GetLastError());
    } else {
        try {
            started = createProcess(options.program, options.arguments, options.environment, &standard);
        } catch (const std::exception& error) {
            failure = error.what();
        }
    }
    closeHandle(standard.input);
    closeHandle(standard.output);
    closeHandle(standard.error);
    // The host may go only now: until the program under test has been created, it is the program
    // that holds the console.
    TerminateProcess(host.hProcess, 0);
    WaitForSingleObject(host.hProcess, 5000);
    CloseHandle(host.hProcess);
    if (!failure.empty()) throw std::runtime_error(failure);
    process_ = started.hProcess;
    CloseHandle(started.hThread);
    // Gives the cell readers a picture even before the first wait.
    refresh();
}

// Starts a program in the session's pseudoconsole, with the work folder as its current directory.
// Without standard handles, as for the host, nothing is inherited. The caller owns both handles in
// the result.
PROCESS_INFORMATION ConsoleSession::createProcess(const std::filesystem::path& program,
                                                  const std::vector<std::wstring>& arguments,
                                                  const std::map<std::wstring, std::optional<std::wstring>>& settings,
                                                  const StandardHandles* standard) {
    // Room for two attributes: the pseudoconsole and, when handles are passed, the list of those
    // handles.
    ProcessAttributes attributes(2);
    attributes.add(PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console_, sizeof console_);
    // Declared outside the branch below because the attribute list points to it until
    // CreateProcessW has run.
    std::array<HANDLE, 3> handed{};
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    if (standard != nullptr) {
        // Only these handles are inherited.
        handed = {standard->input, standard->output, standard->error};
        if (handed[2] == handed[1]) throw std::logic_error("the same handle twice");
        attributes.add(PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handed.data(), sizeof handed);
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = standard->input;
        startup.StartupInfo.hStdOutput = standard->output;
        startup.StartupInfo.hStdError = standard->error;
    }
    startup.lpAttributeList = attributes.list();

    const std::wstring name = program.wstring();
    // The program's own name comes first, as the C runtime expects for argv[0]. The string is not
    // const because CreateProcessW may write to it.
    std::wstring commandLine = quoted(name);
    for (const std::wstring& argument : arguments) commandLine += L" " + quoted(argument);
    std::wstring environment = environmentBlock(settings);
    PROCESS_INFORMATION started{};
    // The two flags make Windows read the attribute list behind the startup data and take the
    // environment block as UTF-16.
    if (!CreateProcessW(name.c_str(), commandLine.data(), nullptr, nullptr, standard != nullptr,
                        EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT, environment.data(),
                        workDir_.c_str(), &startup.StartupInfo, &started)) {
        throwWindowsError("cannot start " + utf8(name));
    }
    return started;
}

void ConsoleSession::attach(DWORD processId) {
    // A process can be attached to one console only, so AttachConsole fails until the present one
    // is given up. For the same reason only one session at a time can be live in a test process.
    FreeConsole();
    // A program just started may not have its console yet.
    int tries = 0;
    while (!AttachConsole(processId)) {
        // 2000 pauses of 5 ms allow at least ten seconds before giving up.
        if (++tries > 2000) throwWindowsError("AttachConsole");
        Sleep(5);
    }
    consoleIn_ = openConsole(L"CONIN$");
    consoleOut_ = openConsole(L"CONOUT$");
    if (consoleIn_ == INVALID_HANDLE_VALUE || consoleOut_ == INVALID_HANDLE_VALUE) throwWindowsError("CONIN$/CONOUT$");
}

// Asks through the harness's own handles, so it also works after the program has ended.
ConsoleState ConsoleSession::stateNow() const {
    ConsoleState state;
    GetConsoleMode(consoleIn_, &state.inputMode);
    GetConsoleMode(consoleOut_, &state.outputMode);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(consoleOut_, &info)) state.attributes = info.wAttributes;
    CONSOLE_CURSOR_INFO cursorInfo{};
    if (GetConsoleCursorInfo(consoleOut_, &cursorInfo)) {
        state.cursorSize = cursorInfo.dwSize;
        state.cursorVisible = cursorInfo.bVisible != FALSE;
    }
    return state;
}

std::vector<std::string> ConsoleSession::workDirEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(workDir_)) {
        names.push_back(entry.path().filename().string());
    }
    // The order of a directory listing is not specified; sorted names can be compared with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

void ConsoleSession::press(const Key& key) { press(std::vector<Key>{key}); }

// Sends a press and a release for each key, so "12" makes four records. It returns once the
// records are queued, not when the program has read them.
void ConsoleSession::press(const std::vector<Key>& pressed) {
    if (consoleIn_ == INVALID_HANDLE_VALUE) throw std::logic_error("no console to type into");
    std::vector<INPUT_RECORD> records;
    for (const Key& key : pressed) {
        for (const BOOL down : {TRUE, FALSE}) {
            INPUT_RECORD record{};
            record.EventType = KEY_EVENT;
            KEY_EVENT_RECORD& event = record.Event.KeyEvent;
            event.bKeyDown = down;
            event.wRepeatCount = 1;
            event.wVirtualKeyCode = key.virtualKey;
            event.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyW(key.virtualKey, MAPVK_VK_TO_VSC));
            event.uChar.UnicodeChar = key.character;
            event.dwControlKeyState = key.controlState;
            records.push_back(record);
        }
    }
    std::size_t sent = 0;
    // A call may take fewer records than offered; the loop goes on from the first one not yet
    // written.
    while (sent < records.size()) {
        DWORD written = 0;
        if (!WriteConsoleInputW(consoleIn_, records.data() + sent, static_cast<DWORD>(records.size() - sent),
                                &written)) {
            throwWindowsError("WriteConsoleInputW");
        }
        sent += written;
    }
}

void ConsoleSession::resize(int rows, int cols) {
    if (console_ == nullptr) throw std::logic_error("no pseudoconsole");
    windowRows_ = rows;
    windowCols_ = cols;
    const COORD size{static_cast<SHORT>(cols), static_cast<SHORT>(rows)};
    const HRESULT resized = ResizePseudoConsole(console_, size);
    // Only "not implemented" leads to the detour below; any other failure is reported at once.
    if (resized != E_NOTIMPL) {
        if (FAILED(resized)) throw std::runtime_error("ResizePseudoConsole: " + std::to_string(resized));
        return;
    }
    // wine 8 does not resize a pseudoconsole: the screen buffer and its
    // window are resized as a user does it from the console's properties.
    // The program hears of a new size of the buffer; the last change is one
    // of the buffer, made when the window has its new size already.
    const SMALL_RECT window{0, 0, static_cast<SHORT>(cols - 1), static_cast<SHORT>(rows - 1)};
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(consoleOut_, &info)) throwWindowsError("GetConsoleScreenBufferInfo");
    if (cols > info.dwSize.X || rows > info.dwSize.Y) {
        // A window cannot be larger than its buffer, so the buffer grows first. The extra row
        // makes the last call a real change: from 24 to 25 rows the buffer goes to 26, the window
        // to 25, then the buffer to 25.
        const COORD larger{std::max(size.X, info.dwSize.X), static_cast<SHORT>(std::max(size.Y, info.dwSize.Y) + 1)};
        if (!SetConsoleScreenBufferSize(consoleOut_, larger)) throwWindowsError("SetConsoleScreenBufferSize");
    }
    if (!SetConsoleWindowInfo(consoleOut_, TRUE, &window)) throwWindowsError("SetConsoleWindowInfo");
    if (!SetConsoleScreenBufferSize(consoleOut_, size)) throwWindowsError("SetConsoleScreenBufferSize");
}

// Copies the visible window, not the whole buffer, into picture_. If there is no console or a read
// fails, the former picture stays.
void ConsoleSession::refresh() {
    if (consoleOut_ == INVALID_HANDLE_VALUE) return;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(consoleOut_, &info)) return;
    const SMALL_RECT window = info.srWindow;
    ConsolePicture picture;
    picture.rows = window.Bottom - window.Top + 1;
    picture.cols = window.Right - window.Left + 1;
    picture.cells.resize(static_cast<std::size_t>(picture.rows * picture.cols));
    SMALL_RECT region = window;
    if (!ReadConsoleOutputW(consoleOut_, picture.cells.data(),
                            COORD{static_cast<SHORT>(picture.cols), static_cast<SHORT>(picture.rows)}, COORD{0, 0},
                            &region)) {
        return;
    }
    CONSOLE_CURSOR_INFO cursorInfo{};
    GetConsoleCursorInfo(consoleOut_, &cursorInfo);
    picture.cursor = CursorState{.line = info.dwCursorPosition.Y - window.Top + 1,
                                 .col = info.dwCursorPosition.X - window.Left + 1,
                                 .visible = cursorInfo.bVisible != FALSE};
    picture_ = std::move(picture);
}

bool ConsoleSession::processRunning() const {
    // A wait of zero length only asks: a timeout means that the process has not ended.
    return process_ != nullptr && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

// Looks at the console again and again until the predicate holds, the program ends or the time is
// up. The predicate runs before the deadline is checked, so even a timeout of zero gets one look.
testing::AssertionResult ConsoleSession::waitFor(const std::function<bool()>& predicate, std::string_view what,
                                                 Timeout patience) {
    const std::chrono::milliseconds timeout = patience.value_or(defaultTimeout);
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Asked before the picture is read: a program that draws its last screen and ends in
        // between gets one more round, and is not judged by an older picture.
        const bool wasRunning = processRunning();
        refresh();
        if (predicate()) return testing::AssertionSuccess();
        if (!wasRunning) {
            // The picture read after the end is the last one.
            return testing::AssertionFailure() << "the program ended (" << describeEnd() << ") before: " << what
                                               << "\n" << screenDump();
        }
        if (Clock::now() >= deadline) {
            return testing::AssertionFailure() << "timed out after " << timeout.count() << " ms waiting for: " << what
                                               << "\n" << screenDump();
        }
        // Waiting on the process instead of sleeping ends the pause at once when the program does.
        WaitForSingleObject(process_, lookInterval);
    }
}

// Returns the exit status, or -1 if the program had to be killed at the timeout. Later calls
// return the same result without waiting.
int ConsoleSession::waitExit(Timeout timeout) {
    if (process_ == nullptr) throw std::logic_error("no program was started");
    if (!ended_) {
        const auto wait = static_cast<DWORD>(timeout.value_or(defaultTimeout).count());
        if (WaitForSingleObject(process_, wait) != WAIT_OBJECT_0) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, INFINITE);
            killed_ = true;
        }
        ended_ = true;
        GetExitCodeProcess(process_, &exitStatus_);
    }
    // The harness is still attached to the console, so the program's last screen can be read after
    // its end.
    refresh();
    return killed_ ? -1 : static_cast<int>(exitStatus_);
}

std::string ConsoleSession::describeEnd() const {
    if (process_ == nullptr) return "not started";
    DWORD status = exitStatus_;
    if (!ended_) {
        if (processRunning()) return "still running";
        // The program may have ended without waitExit having been called; the status is then read
        // into a local, and the session's record stays unchanged.
        GetExitCodeProcess(process_, &status);
    }
    if (killed_) return "ended by the harness after the timeout";
    return "exit status " + std::to_string(status);
}

const CHAR_INFO& ConsoleSession::cellAt(int line, int col) const {
    if (line < 1 || line > picture_.rows || col < 1 || col > picture_.cols) {
        throw std::out_of_range("cell " + std::to_string(line) + "," + std::to_string(col) + " is off the screen");
    }
    return picture_.cells[static_cast<std::size_t>((line - 1) * picture_.cols + (col - 1))];
}

std::string ConsoleSession::lineText(int line, Trim trim) const {
    std::wstring text;
    for (int col = 1; col <= picture_.cols; ++col) {
        const wchar_t c = cellAt(line, col).Char.UnicodeChar;
        text.push_back(c == 0 ? L' ' : c);
    }
    // On a blank line nothing is found, and npos + 1 wraps to 0, so the whole text is erased.
    if (trim == Trim::trailingBlanks) text.erase(text.find_last_not_of(L' ') + 1);
    return utf8(text);
}

char32_t ConsoleSession::cellChar(int line, int col) const {
    const wchar_t c = cellAt(line, col).Char.UnicodeChar;
    // A cell holding character 0 counts as a blank, as in lineText.
    return c == 0 ? U' ' : static_cast<char32_t>(c);
}

WORD ConsoleSession::cellAttribute(int line, int col) const { return cellAt(line, col).Attributes; }

bool ConsoleSession::cellShows(int line, int col, e2e::PcColours colours) const {
    // The whole attribute word is compared, so a bit set beyond the two colours also makes the
    // cell differ.
    return cellAttribute(line, col) == attributeOf(colours);
}

bool ConsoleSession::cellInOwnColours(int line, int col) const {
    return cellAttribute(line, col) == stateAtStart_.attributes;
}

std::string ConsoleSession::cellColoursText(int line, int col) const {
    std::ostringstream text;
    text << "attribute " << std::hex << cellAttribute(line, col);
    return text.str();
}

// Checks the console's present modes, colours and cursor against those found at the start, and the
// window against the size last asked for, so a resize made by the test does not count as a change.
testing::AssertionResult ConsoleSession::leftAsFound() {
    if (stateNow() != stateAtStart()) {
        return testing::AssertionFailure() << "the console was found as " << testing::PrintToString(stateAtStart())
                                           << " and left as " << testing::PrintToString(stateNow());
    }
    if (rows() != windowRows_ || cols() != windowCols_) {
        return testing::AssertionFailure() << "the window is " << cols() << "x" << rows() << ", was made "
                                           << windowCols_ << "x" << windowRows_;
    }
    return testing::AssertionSuccess();
}

}  // namespace console_e2e
