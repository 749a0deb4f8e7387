#include "platform/windows/printer_target.h"

#include "platform/windows/printer_byte_send.h"
#include "platform/windows/printer_notes.h"
#include "platform/windows/wide_text.h"

#include "port_sending.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include <windows.h>

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds shortTimeout = 200ms;
// A command's first byte waits for cmd.exe and the receiver to start, which
// takes a good part of a second under wine.
constexpr std::chrono::milliseconds commandTimeout = 3s;
constexpr std::chrono::milliseconds longTimeout = 30s;

// The receiving program, built beside this one.
std::wstring receiver()
{
    wchar_t self[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    return L"\"" + (std::filesystem::path(std::wstring(self, length)).parent_path() / L"payback_printer_receiver.exe")
                       .wstring() + L"\"";
}

std::wstring quoted(const std::filesystem::path& path) { return L"\"" + path.wstring() + L"\""; }

bool processEnded(DWORD pid)
{
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process == nullptr) {
        return true;
    }
    const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

// The process number a receiver wrote, once it has written it.
DWORD pidIn(const std::filesystem::path& path)
{
    std::string text;
    for (int tries = 0; tries < 1000 && (text.empty() || text.back() != '\n'); ++tries) {
        ::Sleep(10);
        text = readFile(path);
    }
    return text.empty() ? 0 : static_cast<DWORD>(std::stoul(text));
}

bool underWine() { return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// A wait that hears a break after a number of its rounds, and counts the
// pictures it was asked to show.
struct ListeningWait {
    int roundsBeforeBreak = 3;
    int rounds = 0;
    int pictures = 0;

    PrinterWaitHooks hooks()
    {
        return {nullptr, [this] { return ++rounds > roundsBeforeBreak; }, [this] { ++pictures; }};
    }
};

class PrinterTargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               (L"payback-printer-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::filesystem::path(info->name()).wstring());
        std::filesystem::remove_all(dir_);
        ASSERT_TRUE(std::filesystem::create_directories(dir_));
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::unique_ptr<PrinterPort> fileAt(const std::filesystem::path& path)
    {
        return makePrinterPort(path.c_str(), shortTimeout, {}, notes_);
    }

    // The receiver run by cmd.exe with these arguments.
    std::unique_ptr<PrinterPort> command(const std::wstring& arguments,
                                         std::chrono::milliseconds timeout = commandTimeout,
                                         const PrinterWaitHooks& hooks = {})
    {
        return makePrinterPort((L"|" + receiver() + L" " + arguments).c_str(), timeout, hooks, notes_);
    }

    std::filesystem::path dir_;
    PrinterNotes notes_;
};

TEST_F(PrinterTargetTest, FileIsCreatedAtTheFirstByteOfAReportAndNotBefore)
{
    const auto path = dir_ / "report.prn";
    const auto port = fileAt(path);
    EXPECT_EQ(port->endReport(), 0);
    EXPECT_FALSE(std::filesystem::exists(path));

    EXPECT_EQ(port->sendByte('A'), 0);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(port->endReport(), 0);
    EXPECT_EQ(readFile(path), "A");
    EXPECT_EQ(notes_.reportsPrinted, 1);
}

TEST_F(PrinterTargetTest, FileIsAppendedToReportAfterReportAndNeverTruncated)
{
    const auto path = dir_ / "report.prn";
    std::ofstream(path, std::ios::binary) << "earlier\r\n";
    const auto port = fileAt(path);
    const std::string bytes = everyByteValue();

    EXPECT_EQ(printReport(*port, bytes), 0);
    EXPECT_EQ(printReport(*port, "second\r\n"), 0);
    EXPECT_EQ(printReport(*fileAt(path), "third\r\n"), 0);
    EXPECT_EQ(readFile(path), "earlier\r\n" + bytes + "second\r\nthird\r\n");
}

TEST_F(PrinterTargetTest, UnsetOrEmptySettingPrintsToPaybackPrnInTheCurrentFolder)
{
    const auto home = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    const std::uint8_t unset = printReport(*makePrinterPort(nullptr, shortTimeout, {}, notes_), "one ");
    const std::uint8_t empty = printReport(*makePrinterPort(L"", shortTimeout, {}, notes_), "two");
    std::filesystem::current_path(home);

    EXPECT_EQ(unset, 0);
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(readFile(dir_ / defaultPrinterFile), "one two");
    EXPECT_EQ(notes_.target, "payback.prn");
}

TEST_F(PrinterTargetTest, PathInAMissingFolderIsTimeOutAndIsTriedAgain)
{
    const auto path = dir_ / "missing" / "report.prn";
    const auto port = fileAt(path);
    EXPECT_EQ(port->sendByte('A'), printer_status::timeOut);
    EXPECT_EQ(notes_.trouble, PrinterNotes::Trouble::cannotOpen);
    EXPECT_EQ(notes_.error, ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(port->endReport(), 0);

    std::filesystem::create_directory(dir_ / "missing");
    EXPECT_EQ(printReport(*port, "B"), 0);
    EXPECT_EQ(readFile(path), "B");
}

TEST_F(PrinterTargetTest, PrinterDevicesAppendOrRunOutOfPaper)
{
    // The test script links wine's LPT1 to a file and LPT2 to a full disk.
    if (!underWine()) {
        GTEST_SKIP() << "the printer devices are set up only under wine";
    }
    const auto devicesBytes = [] {
        const HANDLE device = ::CreateFileW(L"LPT1", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, 0, nullptr);
        std::string bytes;
        char buffer[4096];
        DWORD got = 0;
        while (device != INVALID_HANDLE_VALUE && ::ReadFile(device, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            bytes.append(buffer, got);
        }
        if (device != INVALID_HANDLE_VALUE) {
            ::CloseHandle(device);
        }
        return bytes;
    };
    const std::string before = devicesBytes();
    const std::string report = "LPT1 " + std::to_string(::GetCurrentProcessId()) + "\r\n";
    EXPECT_EQ(printReport(*makePrinterPort(L"LPT1", shortTimeout, {}, notes_), report), 0)
        << "LPT1 must be linked to a file in the wine prefix (scripts/windows-test.sh does it)";
    EXPECT_EQ(printReport(*makePrinterPort(L"PRN", shortTimeout, {}, notes_), "PRN\r\n"), 0);
    EXPECT_EQ(devicesBytes(), before + report + "PRN\r\n");

    EXPECT_EQ(makePrinterPort(L"LPT2", shortTimeout, {}, notes_)->sendByte('A'), printer_status::outOfPaper);
    EXPECT_EQ(notes_.trouble, PrinterNotes::Trouble::writeFailed);
    EXPECT_EQ(notes_.error, ERROR_DISK_FULL);
}

TEST_F(PrinterTargetTest, LockHeldForTheTimeOutIsATimeOut)
{
    const auto path = dir_ / "locked.prn";
    const HANDLE other = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    OVERLAPPED range{};
    ASSERT_TRUE(::LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &range));
    EXPECT_EQ(fileAt(path)->sendByte('A'), printer_status::timeOut);
    EXPECT_EQ(notes_.trouble, PrinterNotes::Trouble::stillLocked);
    ::CloseHandle(other);
    EXPECT_EQ(readFile(path), "");
}

TEST_F(PrinterTargetTest, LockHeldByAnotherIsGivenUpAtABreak)
{
    const auto path = dir_ / "locked.prn";
    const HANDLE other = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    OVERLAPPED range{};
    ASSERT_TRUE(::LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &range));
    ListeningWait listening;
    const auto port = makePrinterPort(path.c_str(), longTimeout, listening.hooks(), notes_);
    EXPECT_EQ(port->sendByte('A'), printer_status::timeOut);
    EXPECT_EQ(listening.pictures, 1);
    EXPECT_EQ(notes_.trouble, PrinterNotes::Trouble::none) << "a break is no fault of the printer";
    ::CloseHandle(other);

    // Free again: the next report takes the lock at once and waits for nothing.
    EXPECT_EQ(printReport(*port, "B"), 0);
    EXPECT_EQ(readFile(path), "B");
    EXPECT_EQ(listening.pictures, 1);
}

TEST_F(PrinterTargetTest, ReportHoldsTheFilesLockUntilItsEnd)
{
    const auto path = dir_ / "report.prn";
    const auto port = fileAt(path);
    EXPECT_EQ(port->sendByte('A'), 0);
    const HANDLE other = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    OVERLAPPED range{};
    EXPECT_FALSE(::LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &range));
    EXPECT_EQ(port->endReport(), 0);
    EXPECT_TRUE(::LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &range));
    ::CloseHandle(other);
}

TEST_F(PrinterTargetTest, CommandReceivesTheBytesExactly)
{
    const auto path = dir_ / "piped.prn";
    const auto port = command(L"out=" + quoted(path) + L" read=all");
    const std::string bytes = everyByteValue();

    EXPECT_EQ(printReport(*port, bytes), 0);
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_EQ(printReport(*port, "again\r\n"), 0);
    EXPECT_EQ(readFile(path), bytes + "again\r\n");
    EXPECT_EQ(notes_.reportsPrinted, 2);
    EXPECT_EQ(notes_.exitStatus, 0);
}

TEST_F(PrinterTargetTest, CommandLineGoesToCmdAsWritten)
{
    // Quotes, blanks, letters beyond ASCII and cmd's own & in one line.
    const auto folder = dir_ / L"con espacio a\u00F1o";
    std::filesystem::create_directories(folder);
    const auto program = folder / L"recibe.exe";
    std::filesystem::copy_file(receiver().substr(1, receiver().size() - 2), program);
    const auto path = folder / L"informe \u00FA.prn";
    const std::wstring line = quoted(program) + L" out=" + quoted(path) + L" read=all & " + quoted(program) +
                              L" err=\"dos palabras\"";
    EXPECT_EQ(printReport(*makePrinterPort((L"|" + line).c_str(), commandTimeout, {}, notes_), "HOLA\r\n"), 0);
    EXPECT_EQ(readFile(path), "HOLA\r\n");
    EXPECT_EQ(notes_.commandWords, "dos palabras\n");
    EXPECT_EQ(notes_.target, "|" + utf8FromWide(line));
}

TEST_F(PrinterTargetTest, CommandThatFailsIsAnIoError)
{
    const struct {
        std::wstring line;
        int status;
    } cases[] = {
        {receiver() + L" read=all exit=3", 3},
        {receiver() + L" read=all & exit /b 4", 4},
        {L"C:\\nonexistent\\printer-program.exe", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8FromWide(c.line));
        PrinterNotes notes;
        EXPECT_EQ(printReport(*makePrinterPort((L"|" + c.line).c_str(), commandTimeout, {}, notes), "HOLA\r\n"),
                  printer_status::ioError);
        if (c.status >= 0) {
            EXPECT_EQ(notes.trouble, PrinterNotes::Trouble::failed);
            EXPECT_EQ(notes.exitStatus, c.status);
        } else {
            EXPECT_NE(notes.trouble, PrinterNotes::Trouble::none);
        }
    }
}

TEST_F(PrinterTargetTest, CommandThatStopsReadingIsAnIoErrorWithTheBytesItReadTaken)
{
    auto port = command(L"read=10");
    const SendResult sent = sendAll(*port, std::string(100, 'L'));
    EXPECT_EQ(sent.status, printer_status::ioError);
    EXPECT_EQ(sent.accepted, 10u);
    EXPECT_EQ(notes_.trouble, PrinterNotes::Trouble::stoppedReading);
    port.reset();
    EXPECT_EQ(printerNotesText(notes_, windowsPrinterWords()),
              "payback: la orden de impresión " + notes_.target.substr(1).insert(0, "|") +
                  " terminó con el estado 0 antes de leer todo el informe\n");
}

TEST_F(PrinterTargetTest, CommandThatStopsTakingBytesIsTimeOut)
{
    // One that never reads, and one that stops after a few bytes.
    const SendResult never = sendAll(*command(L"sleep=30000"), "abc");
    EXPECT_EQ(never.status, printer_status::timeOut);
    EXPECT_EQ(never.accepted, 0u);

    const SendResult stalled = sendAll(*command(L"read=5 sleep=30000"), std::string(50, 'N'));
    EXPECT_EQ(stalled.status, printer_status::timeOut);
    EXPECT_EQ(stalled.accepted, 5u);
    EXPECT_EQ(notes_.trouble, PrinterNotes::Trouble::nothingTaken);
}

TEST_F(PrinterTargetTest, SlowReaderThatKeepsTakingBytesIsNeverTimedOut)
{
    // A byte every 100 ms: the report takes close to three time-outs, yet a
    // byte is taken in every one.
    const auto path = dir_ / "slow.prn";
    const std::string bytes(40, 'S');
    EXPECT_EQ(printReport(*command(L"out=" + quoted(path) + L" pace=100 read=all", 1500ms), bytes), 0);
    EXPECT_EQ(readFile(path), bytes);
}

TEST_F(PrinterTargetTest, CommandThatHasReadEverythingIsWaitedForBeyondTheTimeOut)
{
    EXPECT_EQ(printReport(*command(L"read=all sleep=4000"), "HOLA\r\n"), 0);
    EXPECT_EQ(notes_.reportsPrinted, 1);
}

TEST_F(PrinterTargetTest, DestroyingThePortEndsAnUnfinishedCommandAndWhatItStarted)
{
    const struct {
        const char* name;
        std::wstring reading;
        std::size_t bytes;
        std::uint8_t status;
    } cases[] = {
        {"unfinished report", L"read=3", 3, 0},
        {"report stopped by a time-out", L"read=1", 5, printer_status::timeOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pidFile = dir_ / (std::string(c.name) + ".pid");
        auto port = command(L"pid=" + quoted(pidFile) + L" " + c.reading + L" sleep=30000");
        EXPECT_EQ(sendAll(*port, std::string(c.bytes, 'D')).status, c.status);
        // The receiver is cmd.exe's child, not the program's.
        const DWORD pid = pidIn(pidFile);
        ASSERT_NE(pid, 0u);
        EXPECT_FALSE(processEnded(pid));
        port.reset();
        EXPECT_TRUE(processEnded(pid));
    }
}

TEST_F(PrinterTargetTest, TargetsThatKeepUpAreNoWaitForThePrinter)
{
    ListeningWait listening{.roundsBeforeBreak = 1000000};
    const auto path = dir_ / "report.prn";
    EXPECT_EQ(printReport(*makePrinterPort(path.c_str(), longTimeout, listening.hooks(), notes_), everyByteValue()), 0);
    EXPECT_EQ(listening.pictures, 0);

    // A command's first byte waits for it to start; a reader that keeps up
    // takes the others within a moment.
    const std::string bytes(1000, 'K');
    EXPECT_EQ(printReport(*command(L"read=all", longTimeout, listening.hooks()), bytes), 0);
    EXPECT_LT(listening.pictures, 100);
}

TEST_F(PrinterTargetTest, ByteNotTakenIsGivenUpAtABreakWithThePictureShownFirst)
{
    ListeningWait listening;
    const auto port = command(L"sleep=30000", longTimeout, listening.hooks());
    const SendResult sent = sendAll(*port, "NNN");
    EXPECT_EQ(sent.status, printer_status::timeOut);
    EXPECT_EQ(sent.accepted, 0u);
    EXPECT_GT(listening.rounds, listening.roundsBeforeBreak);
    EXPECT_EQ(listening.pictures, 1);
    EXPECT_EQ(notes_.trouble, PrinterNotes::Trouble::none) << "a break is no fault of the printer";
}

TEST_F(PrinterTargetTest, BreakEventEndsTheWaitOfAnotherThread)
{
    // As the console's break handler does: the flag, then the event.
    const HANDLE breakEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(breakEvent, nullptr);
    std::atomic<bool> broken{false};
    const auto port = command(L"sleep=30000", longTimeout, {breakEvent, [&] { return broken.load(); }, {}});
    std::thread handler([&] {
        ::Sleep(200);
        broken = true;
        ::SetEvent(breakEvent);
    });
    EXPECT_EQ(port->sendByte('B'), printer_status::timeOut);
    handler.join();
    EXPECT_EQ(notes_.trouble, PrinterNotes::Trouble::none) << "the wait ended by the break, not the time-out";
    ::CloseHandle(breakEvent);
}

TEST_F(PrinterTargetTest, BreakWhileACommandFinishesLeavesItRunning)
{
    const auto pidFile = dir_ / "pid";
    ListeningWait listening{.roundsBeforeBreak = 1000000};
    auto port = command(L"pid=" + quoted(pidFile) + L" read=all sleep=30000", longTimeout, listening.hooks());
    EXPECT_EQ(sendAll(*port, "HOLA\r\n").status, 0);
    listening.roundsBeforeBreak = listening.rounds + 40;
    EXPECT_EQ(port->endReport(), printer_status::timeOut);
    port.reset();
    EXPECT_TRUE(notes_.leftRunning);
    const DWORD pid = pidIn(pidFile);
    EXPECT_FALSE(processEnded(pid));
    if (const HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, pid)) {
        ::TerminateProcess(process, 1);
        ::CloseHandle(process);
    }
}

// A break that cuts a report while the command takes it: the command gets
// the end of its input and is left to finish on what it was given.
TEST_F(PrinterTargetTest, BreakThatCutsAReportLeavesTheCommandItsBytes)
{
    const auto pidFile = dir_ / "pid";
    auto port = command(L"pid=" + quoted(pidFile) + L" read=all sleep=30000");
    EXPECT_EQ(sendAll(*port, "HOLA\r\n").status, 0);
    const DWORD pid = pidIn(pidFile);
    ASSERT_NE(pid, 0u);
    port->endRun(true);
    port.reset();
    EXPECT_TRUE(notes_.cutByBreak);
    EXPECT_EQ(notes_.bytesGiven, 6);
    EXPECT_NE(notes_.commandPid, 0);
    EXPECT_FALSE(processEnded(pid));
    if (const HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, pid)) {
        ::TerminateProcess(process, 1);
        ::CloseHandle(process);
    }
}

TEST_F(PrinterTargetTest, CommandsStandardErrorIsKeptForTheNotes)
{
    EXPECT_EQ(printReport(*command(L"read=all err=uno"), "x"), 0);
    EXPECT_EQ(printReport(*command(L"err=dos read=all exit=4"), "y"), printer_status::ioError);
    EXPECT_EQ(notes_.commandWords, "uno\ndos\n");
    EXPECT_EQ(notes_.trouble, PrinterNotes::Trouble::failed);
    EXPECT_EQ(notes_.exitStatus, 4);
}

TEST(PrinterWriteErrors, NoRoomIsOutOfPaperAnythingElseAnIoError)
{
    const struct {
        DWORD error;
        std::uint8_t status;
    } cases[] = {
        {ERROR_DISK_FULL, printer_status::outOfPaper},     {ERROR_HANDLE_DISK_FULL, printer_status::outOfPaper},
        {ERROR_FILE_TOO_LARGE, printer_status::outOfPaper}, {ERROR_NO_DATA, printer_status::ioError},
        {ERROR_BROKEN_PIPE, printer_status::ioError},       {ERROR_ACCESS_DENIED, printer_status::ioError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(printerStatusForWriteError(c.error), c.status);
    }
}

TEST(PrinterNotesInWindowsWords, GiveTheSystemsReasonAndExceptionCodesInHexadecimal)
{
    PrinterNotes notes;
    notes.target = "Q:\\informes\\x.prn";
    notes.trouble = PrinterNotes::Trouble::cannotOpen;
    notes.error = ERROR_PATH_NOT_FOUND;
    const std::string reason = windowsErrorText(ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(reason.ends_with('.') || reason.ends_with('\n'));
    EXPECT_EQ(printerNotesText(notes, windowsPrinterWords()),
              "payback: no se puede abrir la impresora Q:\\informes\\x.prn: " + reason + "\n");

    PrinterNotes crashed;
    crashed.target = "|imprime";
    crashed.trouble = PrinterNotes::Trouble::failed;
    crashed.exitStatus = static_cast<int>(0xC0000005u);
    EXPECT_EQ(printerNotesText(crashed, windowsPrinterWords()),
              "payback: la orden de impresión |imprime terminó con el estado 0xC0000005\n");
    crashed.exitStatus = 9009;
    EXPECT_EQ(printerNotesText(crashed, windowsPrinterWords()),
              "payback: la orden de impresión |imprime terminó con el estado 9009\n");
}

TEST(PrinterNotesInWindowsWords, GoToAFileAsUtf8)
{
    const auto path = std::filesystem::temp_directory_path() /
                      (L"payback-notes-" + std::to_wstring(::GetCurrentProcessId()) + L".txt");
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const HANDLE errors = ::GetStdHandle(STD_ERROR_HANDLE);
    ::SetStdHandle(STD_ERROR_HANDLE, file);
    PrinterNotes notes;
    notes.target = "|imprime";
    notes.timeout = 500ms;
    notes.trouble = PrinterNotes::Trouble::nothingTaken;
    writePrinterNotes(notes);
    ::SetStdHandle(STD_ERROR_HANDLE, errors);
    ::CloseHandle(file);
    EXPECT_EQ(readFile(path), "payback: la orden de impresi\xC3\xB3n |imprime no tom\xC3\xB3 ning\xC3\xBAn byte durante 0.5 s\n");
    std::filesystem::remove(path);
}

}  // namespace
