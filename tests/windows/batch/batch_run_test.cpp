/*
 * Runs the built payback.exe as a child process with its keys in a pipe, and compares its exit
 * status, output, errors and printer file with the expected pictures. A test makes a WorkFolder,
 * passes it with a Launch to runPayback and checks the Outcome; batchText turns an expected screen
 * into the text the program should write. The folder is the child's current directory, so a
 * printer file lands there and goes when the WorkFolder does. Environment settings pass through
 * the test process itself, so two launches must not overlap within one process.
 */
#include "dialogue_pictures.h"
#include "platform/printer_timeout.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

namespace e2e {
namespace {

// The program's path as Windows names it: a path from the root of the build
// machine's file system is on drive Z: under wine.
std::wstring programPath() {
    // Widens each char by itself, which holds for ASCII paths.
    const std::string built = PAYBACK_EXE;
    std::wstring path(built.begin(), built.end());
    // This test looks for the forward slash, so it comes before the loop that replaces them:
    // /build/payback.exe becomes Z:\build\payback.exe.
    if (!path.empty() && path.front() == L'/') {
        path = L"Z:" + path;
    }
    for (wchar_t& character : path) {
        if (character == L'/') {
            character = L'\\';
        }
    }
    return path;
}

// A folder of the test's own, for the printer file; removed with what is in it.
class WorkFolder {
public:
    WorkFolder() {
        wchar_t temporary[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, temporary);
        // GetTempPathW ends its answer with a backslash, so none is added. The process id keeps
        // test processes running side by side apart; the counter does so for several folders
        // within one test.
        path_ = std::wstring(temporary) + L"payback-batch-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(counter_++);
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    // RemoveDirectoryW takes only an empty folder, so the files go first, and the search handle is
    // closed before it because an open one keeps the folder in use. The search also finds "." and
    // "..", on which DeleteFileW simply fails.
    ~WorkFolder() {
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW((path_ + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                DeleteFileW((path_ + L"\\" + found.cFileName).c_str());
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(path_.c_str());
    }
    // A copy's destructor would remove the folder while the other object still uses it.
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::wstring& path() const { return path_; }
    // Gives nullopt when the file cannot be opened, as when it was never made, and an empty string
    // for an empty file, so a test can tell the two apart.
    std::optional<std::string> fileBytes(const std::wstring& name) const {
        const HANDLE file = CreateFileW((path_ + L"\\" + name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return std::nullopt;
        }
        std::string bytes;
        char chunk[4096];
        DWORD count = 0;
        while (ReadFile(file, chunk, sizeof chunk, &count, nullptr) && count > 0) {
            bytes.append(chunk, count);
        }
        CloseHandle(file);
        return bytes;
    }

private:
    static inline int counter_ = 0;
    std::wstring path_;
};

struct Outcome {
    // Stays 255 if the child does not start, so a check for any status the tests expect fails too.
    DWORD status = 255;
    std::string output;
    std::string errors;
};

// The empty defaults let a test name only the fields it needs.
struct Launch {
    std::string keys{};
    std::vector<std::pair<std::wstring, std::wstring>> environment{};
    // Appended straight after the quoted program path, so it has to begin with a space.
    std::wstring arguments{};
    // Standard output closed by the reader before the program writes to it.
    bool outputClosed = false;
};

// Reads until ReadFile fails, which on a pipe happens once the last write handle is closed and the
// data is used up. It therefore does not return while the child, or this process, still holds a
// write end.
std::string readAll(HANDLE pipe) {
    std::string bytes;
    char chunk[4096];
    DWORD count = 0;
    while (ReadFile(pipe, chunk, sizeof chunk, &count, nullptr) && count > 0) {
        bytes.append(chunk, count);
    }
    return bytes;
}

// Runs payback.exe in the folder with pipes for its three standard handles,
// the keys written and the input closed; waits for its end.
Outcome runPayback(const WorkFolder& folder, const Launch& launch) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE inputRead, inputWrite, outputRead, outputWrite, errorRead, errorWrite;
    EXPECT_TRUE(CreatePipe(&inputRead, &inputWrite, &inherited, 0));
    EXPECT_TRUE(CreatePipe(&outputRead, &outputWrite, &inherited, 0));
    EXPECT_TRUE(CreatePipe(&errorRead, &errorWrite, &inherited, 0));
    // The pipes are made inheritable for the child's sake; the ends kept here must not be. A child
    // holding its own copy of inputWrite would never see its input end.
    SetHandleInformation(inputWrite, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errorRead, HANDLE_FLAG_INHERIT, 0);
    // With the only read end gone before the child starts, its writes to standard output fail.
    if (launch.outputClosed) {
        CloseHandle(outputRead);
        outputRead = nullptr;
    }

    // The child gets a copy of this process's environment, as CreateProcessW is given no block of
    // its own. The variables are therefore set here and put back right after the start; before[i]
    // belongs to environment[i], and nullopt leads to the null that deletes the variable.
    std::vector<std::optional<std::wstring>> before;
    for (const auto& [name, value] : launch.environment) {
        wchar_t found[32768];
        const DWORD length = GetEnvironmentVariableW(name.c_str(), found, 32768);
        before.push_back(length > 0 ? std::optional<std::wstring>(found) : std::nullopt);
        SetEnvironmentVariableW(name.c_str(), value.c_str());
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inputRead;
    startup.hStdOutput = outputWrite;
    startup.hStdError = errorWrite;
    PROCESS_INFORMATION child{};
    // The quotes keep a path with spaces in one piece. The string must be a writable one, since
    // CreateProcessW may change the buffer it is given.
    std::wstring commandLine = L"\"" + programPath() + L"\"" + launch.arguments;
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        folder.path().c_str(), &startup, &child);
    for (std::size_t i = 0; i < launch.environment.size(); ++i) {
        SetEnvironmentVariableW(launch.environment[i].first.c_str(), before[i] ? before[i]->c_str() : nullptr);
    }
    // The child has its own copies by now. If this process kept its write ends open, the two
    // readers would wait for ever after the child had ended.
    CloseHandle(inputRead);
    CloseHandle(outputWrite);
    CloseHandle(errorWrite);
    Outcome run;
    EXPECT_TRUE(started) << "payback.exe could not be started: " << GetLastError();
    std::string output;
    std::string errors;
    // The readers start before the keys are written. A child that filled an output pipe nobody
    // reads would stop taking keys, and WriteFile below could then block as well.
    std::thread outputReader([&] {
        if (outputRead != nullptr) output = readAll(outputRead);
    });
    std::thread errorReader([&] { errors = readAll(errorRead); });
    DWORD written = 0;
    WriteFile(inputWrite, launch.keys.data(), static_cast<DWORD>(launch.keys.size()), &written, nullptr);
    // This is how the program learns that the keys have run out, so it comes before the wait.
    CloseHandle(inputWrite);
    if (started) {
        EXPECT_EQ(WaitForSingleObject(child.hProcess, 60000), WAIT_OBJECT_0);
        GetExitCodeProcess(child.hProcess, &run.status);
        CloseHandle(child.hProcess);
        CloseHandle(child.hThread);
    }
    // The strings belong to the threads until these joins, and the handles may be closed only
    // after them.
    outputReader.join();
    errorReader.join();
    if (outputRead != nullptr) CloseHandle(outputRead);
    CloseHandle(errorRead);
    run.output = output;
    run.errors = errors;
    return run;
}

// The last screen as the batch display writes it: each line without its
// trailing blanks, ended by a line feed, and no empty lines after the last
// that shows something.
std::string batchText(const Screen& screen) {
    std::string text;
    std::size_t kept = 0;
    for (std::size_t line = 0; line < screen.size() && line < static_cast<std::size_t>(screenLines); ++line) {
        const std::string shown = trimmedRight(screen[line]);
        text += shown + "\n";
        if (!shown.empty()) {
            kept = text.size();
        }
    }
    text.resize(kept);
    return text;
}

// The third column goes 200, 400, 600, 800, 1000 for years 0 to 4, so the table ends where it
// reaches the 1000 of the second.
std::vector<std::string> workedExampleRows() {
    std::vector<std::string> rows;
    for (int year = 0; year <= 4; ++year) {
        rows.push_back(tableRow(std::to_string(year), "1000", std::to_string(200 * (year + 1))));
    }
    return rows;
}

// Five answers and a bare Enter bring the program to the print offer, where the input ends. That
// counts as a normal end, with status 0.
TEST(BatchRun, TheWorkedExampleEndsAtThePrintOfferWhenTheKeysRunOut) {
    WorkFolder folder;
    const Outcome run = runPayback(folder, {.keys = "1000\r0\r300\r100\r0\r\r"});
    EXPECT_EQ(run.status, 0u) << run.errors;
    EXPECT_EQ(run.output, batchText(withQuestion(withRows(workedExampleRows()), printOffer)))
        << visible(run.output);
    EXPECT_EQ(run.errors, "");
    EXPECT_FALSE(folder.fileBytes(L"payback.prn").has_value()) << "nothing printed, nothing made";
}

// The same session carried on: S accepts the print offer and N declines to continue.
TEST(BatchRun, APrintedReportGoesToTheDefaultFileAndTheRunEndsAtTheLastQuestion) {
    WorkFolder folder;
    const Outcome run = runPayback(folder, {.keys = "1000\r0\r300\r100\r0\r\rS\rN\r"});
    EXPECT_EQ(run.status, 0u) << run.errors;
    // The answer's line end scrolled the window: the question stays on line 25.
    EXPECT_EQ(run.output, batchText(withQuestion(Screen{}, continueOffer, "N"))) << visible(run.output);
    std::string report = printed::reportHead({" 1000 ", "  0", " 300 ", " 100 ", "  0"}) + printed::tableHead();
    for (int year = 0; year <= 4; ++year) {
        report += printed::tableRow(std::to_string(year), "1000", std::to_string(200 * (year + 1)));
    }
    report += printed::tableFoot();
    EXPECT_EQ(folder.fileBytes(L"payback.prn").value_or("(none)"), report);
}

// The break byte acts where it stands: after the last answer it is never
// reached; among the second session's answers it ends the run there, the
// first session's report printed.
TEST(BatchRun, TheBreakByteActsWhereItStands) {
    // Each run has its own folder, so that a payback.prn from one cannot be taken for that of
    // another.
    WorkFolder whole;
    const Outcome plain = runPayback(whole, {.keys = "1000\r0\r300\r100\r0\r\rS\rN\r"});
    const std::string report = whole.fileBytes(L"payback.prn").value_or("(none)");
    WorkFolder after;
    const Outcome breakAfter = runPayback(after, {.keys = "1000\r0\r300\r100\r0\r\rS\rN\r\x1c"});
    EXPECT_EQ(breakAfter.status, 0u) << breakAfter.errors;
    EXPECT_EQ(breakAfter.output, plain.output);
    EXPECT_EQ(after.fileBytes(L"payback.prn").value_or("(none)"), report);
    WorkFolder within;
    // The literal is split after \x1c because a hexadecimal escape takes in all the hex digits
    // that follow, here those of 300. The second session has only two answers when the break
    // comes, so the file must hold the first report alone.
    const Outcome breakWithin = runPayback(within, {.keys = "1000\r0\r300\r100\r0\r\rS\rS\r2000\r0\r\x1c" "300\r"});
    EXPECT_EQ(breakWithin.status, 0u) << breakWithin.errors;
    EXPECT_EQ(within.fileBytes(L"payback.prn").value_or("(none)"), report);
}

// A key file with CR LF line ends gives the same run as one with CR.
TEST(BatchRun, CrLfLineEndsAreOneEnterEach) {
    WorkFolder withCr;
    const Outcome plain = runPayback(withCr, {.keys = "1000\r0\r300\r100\r0\r\rS\rN\r"});
    WorkFolder withCrLf;
    // If the LF counted as a second Enter, the extra empty answers would change the screen or the
    // report.
    const Outcome crLf = runPayback(withCrLf, {.keys = "1000\r\n0\r\n300\r\n100\r\n0\r\n\r\nS\r\nN\r\n"});
    EXPECT_EQ(crLf.status, 0u) << crLf.errors;
    EXPECT_EQ(crLf.output, plain.output) << visible(crLf.output);
    EXPECT_EQ(withCrLf.fileBytes(L"payback.prn").value_or("(none)"),
              withCr.fileBytes(L"payback.prn").value_or("(none)"));
}

TEST(BatchRun, NoKeysAtAllLeaveTheFirstPromptWaiting) {
    WorkFolder folder;
    const Outcome run = runPayback(folder, {});
    EXPECT_EQ(run.status, 0u) << run.errors;
    EXPECT_EQ(run.output, batchText(entryScreen({}))) << visible(run.output);
}

TEST(BatchRun, EditingKeysActAsOnATerminal) {
    WorkFolder folder;
    // 12, Backspace, 3 gives 13; abc, Esc, 5 gives 5; DEL is Backspace too;
    // Tab and Ctrl+C are ignored.
    const Outcome run = runPayback(folder, {.keys = "12\b3\rabc\x1b" "5\r3009\x7f\t\x03\r"});
    EXPECT_EQ(run.status, 0u) << run.errors;
    EXPECT_EQ(run.output, batchText(entryScreen({"13", "5", "300"}))) << visible(run.output);
}

TEST(BatchRun, ALastScreenThatCannotBeWrittenIsAFailureSaidOnStandardError) {
    WorkFolder folder;
    const Outcome run = runPayback(folder, {.keys = "1000\r", .outputClosed = true});
    EXPECT_EQ(run.status, 1u);
    const std::string said = "payback: no se pudo escribir la \xC3\xBAltima pantalla: ";
    // Only the beginning is compared, as the reason after the colon comes from outside the test.
    EXPECT_EQ(run.errors.substr(0, said.size()), said) << run.errors;
    EXPECT_EQ(run.errors.back(), '\n');
}

TEST(BatchRun, ABadPrinterTimeOutIsRefusedBeforeTheRun) {
    WorkFolder folder;
    // A key is supplied although it should not be used: the empty output shows that not even the
    // first screen was written.
    const Outcome run = runPayback(folder, {.keys = "1000\r", .environment = {{L"PAYBACK_PRINTER_TIMEOUT", L"5s"}}});
    EXPECT_EQ(run.status, 1u);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, printerTimeoutRefusal("5s") + "\n");
}

TEST(BatchRun, APrinterCommandThatIsEmptyIsRefusedBeforeTheRun) {
    // A bar alone and a bar with blanks after it are refused alike, and the message repeats the
    // value with its blanks; value[1] tells the two apart.
    for (const wchar_t* value : {L"|", L"|  "}) {
        WorkFolder folder;
        const Outcome run = runPayback(folder, {.keys = "1000\r", .environment = {{L"PAYBACK_PRINTER", value}}});
        EXPECT_EQ(run.status, 1u);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors, std::string("payback: PAYBACK_PRINTER=\"") + (value[1] == 0 ? "|" : "|  ") +
                                  "\" no vale: tras \"|\" debe venir la orden de impresión\n");
    }
}

TEST(BatchRun, VersionAndHelpAnswerAndEnd) {
    WorkFolder folder;
    const Outcome version = runPayback(folder, {.arguments = L" --version"});
    EXPECT_EQ(version.status, 0u);
    // rfind from position 0 asks whether the text starts so; the version number after it is left
    // open.
    EXPECT_EQ(version.output.rfind("payback ", 0), 0u) << version.output;
    const Outcome help = runPayback(folder, {.arguments = L" --help"});
    EXPECT_EQ(help.status, 0u);
    EXPECT_EQ(help.output.rfind("Uso: payback [-h | --help | -V | --version]\n", 0), 0u) << help.output;
    EXPECT_EQ(runPayback(folder, {.arguments = L" -h"}).output, help.output);
    EXPECT_EQ(runPayback(folder, {.arguments = L" -V"}).output, version.output);
    // Windows' own keys and printer, in UTF-8.
    EXPECT_NE(help.output.find("Ctrl+Pausa      interrumpe el programa"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("con cmd.exe /c"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("Calcula el tiempo de amortizaci\xC3\xB3n"), std::string::npos) << help.output;
    // Any other option or argument is refused in one line, with status 2.
    const Outcome unknown = runPayback(folder, {.keys = "1000\r", .arguments = L" --foo"});
    EXPECT_EQ(unknown.status, 2u);
    EXPECT_EQ(unknown.output, "");
    EXPECT_EQ(unknown.errors, "payback: opci\xC3\xB3n no v\xC3\xA1lida: --foo (payback --help dice c\xC3\xB3mo se usa)\n");
    const Outcome extra = runPayback(folder, {.keys = "1000\r", .arguments = L" extra"});
    EXPECT_EQ(extra.status, 2u);
    EXPECT_EQ(extra.errors, "payback: argumento no v\xC3\xA1lido: extra (payback --help dice c\xC3\xB3mo se usa)\n");
    // An answer that cannot be written is a failure with status 1, told apart from the 2 of a
    // wrong argument.
    const Outcome unwritten = runPayback(folder, {.arguments = L" --version", .outputClosed = true});
    EXPECT_EQ(unwritten.status, 1u);
    EXPECT_EQ(unwritten.errors.rfind("payback: no se pudo escribir la respuesta: ", 0), 0u) << unwritten.errors;
}

}  // namespace
}  // namespace e2e
