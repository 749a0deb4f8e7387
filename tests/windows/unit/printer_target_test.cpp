/*
 * Tests the printer ports of Windows from end to end: files, printer devices and commands run by
 * cmd.exe, with the receiver program playing the printer. A port made by makePrinterPort takes
 * bytes one at a time or as a report, gives back a printer status, and leaves the details of a
 * fault in the PrinterNotes it was made with. The tests check both, along with the bytes that
 * arrived. Others cover how a wait is ended by time-out or break, how write errors map to
 * statuses, and how notes are worded.
 */
#include "platform/printer_channel.h"
#include "platform/printer_target.h"
#include "platform/windows/printer_wake.h"
#include "platform/windows/wide_text.h"

#include "port_sending.h"
#include "printer_fixture.h"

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

// For the device tests, whose targets answer or fail at once.
constexpr std::chrono::milliseconds shortTimeout = 200ms;
using printer_fixture::commandTimeout;
// Far longer than these tests should take, so a wait that ends soon was not ended by its time-out.
constexpr std::chrono::milliseconds longTimeout = 30s;

// The receiving program, built beside this one, quoted for cmd.exe.
std::wstring receiver() { return wideFromUtf8(printer_fixture::receiver({})); }

std::wstring quoted(const std::filesystem::path& path) { return L"\"" + path.wstring() + L"\""; }

// Tells wine from Windows by a function that only wine's ntdll exports.
bool underWine() { return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// Each test gets a fresh folder and fresh notes. The ports write into notes_, so they must not
// outlive the fixture.
class PrinterTargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = printer_fixture::newFolder();
        ASSERT_TRUE(std::filesystem::is_directory(dir_));
    }

    void TearDown() override
    {
        // Taking the error code avoids a throw when a receiver still holds a file in the folder.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // The receiver run by cmd.exe with these arguments.
    std::unique_ptr<PrinterPort> command(const std::wstring& arguments,
                                         std::chrono::milliseconds timeout = commandTimeout,
                                         PrinterWait wait = {})
    {
        // The bar marks the target as a command; the rest goes to cmd.exe.
        return makePrinterPort("|" + utf8FromWide(receiver() + L" " + arguments), timeout, wait, notes_);
    }

    std::filesystem::path dir_;
    PrinterNotes notes_;
};

TEST_F(PrinterTargetTest, PrinterDevicesAppendOrRunOutOfPaper)
{
    // The test script links wine's LPT1 to a file and LPT2 to a full disk.
    if (!underWine()) {
        GTEST_SKIP() << "the printer devices are set up only under wine";
    }
    // Reads back all that the device's linked file holds. A device that does not open gives an
    // empty string, as the loop tests the handle first.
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
    // The linked file outlives the test run, so the check is on what was added to it. The process
    // id makes this run's line recognisable.
    const std::string before = devicesBytes();
    const std::string report = "LPT1 " + std::to_string(::GetCurrentProcessId()) + "\r\n";
    EXPECT_EQ(printReport(*makePrinterPort("LPT1", shortTimeout, {}, notes_), report), 0)
        << "LPT1 must be linked to a file in the wine prefix (scripts/windows-test.sh does it)";
    // PRN must reach the same place as LPT1, which the next check shows by finding both texts in
    // one file.
    EXPECT_EQ(printReport(*makePrinterPort("PRN", shortTimeout, {}, notes_), "PRN\r\n"), 0);
    EXPECT_EQ(devicesBytes(), before + report + "PRN\r\n");

    // A single byte is enough to meet the full disk, so the error must come from the write itself
    // and not be kept for the end of the report.
    EXPECT_EQ(makePrinterPort("LPT2", shortTimeout, {}, notes_)->sendByte('A'), printer_status::outOfPaper);
    EXPECT_EQ(notes_.trouble, PrinterNotes::Trouble::writeFailed);
    EXPECT_EQ(notes_.error, ERROR_DISK_FULL);
}

TEST_F(PrinterTargetTest, CommandLineGoesToCmdAsWritten)
{
    // Quotes, blanks, letters beyond ASCII and cmd's own & in one line.
    const auto folder = dir_ / L"con espacio a\u00F1o";
    std::filesystem::create_directories(folder);
    const auto program = folder / L"recibe.exe";
    // receiver() returns the path in quotes; starting at 1 and taking two characters less leaves
    // the bare path for the file system.
    std::filesystem::copy_file(receiver().substr(1, receiver().size() - 2), program);
    const auto path = folder / L"informe \u00FA.prn";
    // The & must reach cmd.exe unescaped: it then runs the program twice, first to store the
    // report and then to write two words to its standard error.
    const std::wstring line = quoted(program) + L" out=" + quoted(path) + L" read=all & " + quoted(program) +
                              L" err=\"dos palabras\"";
    EXPECT_EQ(printReport(*makePrinterPort("|" + utf8FromWide(line), commandTimeout, {}, notes_), "HOLA\r\n"), 0);
    EXPECT_EQ(readFile(path), "HOLA\r\n");
    EXPECT_EQ(notes_.commandWords, "dos palabras\n");
    // The notes keep the target as it was given, bar and quotes included.
    EXPECT_EQ(notes_.target, "|" + utf8FromWide(line));
}

TEST_F(PrinterTargetTest, CommandThatFailsIsAnIoError)
{
    // The second row shows that the exit code of the whole line counts: the receiver succeeds, yet
    // exit /b 4 makes it a failure. In the last row -1 means that no certain exit status is
    // expected, just some trouble.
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
        // Notes of its own for each row, so that trouble left by one row cannot satisfy the next.
        PrinterNotes notes;
        EXPECT_EQ(printReport(*makePrinterPort("|" + utf8FromWide(c.line), commandTimeout, {}, notes), "HOLA\r\n"),
                  printer_status::ioError);
        if (c.status >= 0) {
            EXPECT_EQ(notes.trouble, PrinterNotes::Trouble::failed);
            EXPECT_EQ(notes.exitStatus, c.status);
        } else {
            EXPECT_NE(notes.trouble, PrinterNotes::Trouble::none);
        }
    }
}

// The count of accepted bytes is what the command read, 10 of 100, not what was handed to the
// system on its behalf.
TEST_F(PrinterTargetTest, CommandThatStopsReadingIsAnIoErrorWithTheBytesItReadTaken)
{
    auto port = command(L"read=10");
    const SendResult sent = sendAll(*port, std::string(100, 'L'));
    EXPECT_EQ(sent.status, printer_status::ioError);
    EXPECT_EQ(sent.accepted, 10u);
    EXPECT_EQ(notes_.trouble, PrinterNotes::Trouble::stoppedReading);
    // The port is destroyed before the text is made, since the text tells how the command ended.
    port.reset();
    EXPECT_EQ(printerNotesText(notes_, systemPrinterWords()),
              "payback: la orden de impresión " + notes_.target.substr(1).insert(0, "|") +
                  " terminó con el estado 0 antes de leer todo el informe\n");
}

TEST_F(PrinterTargetTest, CommandThatStopsTakingBytesIsTimeOut)
{
    // One that never reads, and one that stops after a few bytes.
    const SendResult never = sendAll(*command(L"sleep=30000"), "abc");
    EXPECT_EQ(never.status, printer_status::timeOut);
    // The receiver is running but reads nothing, so no byte counts as taken, not even the first.
    EXPECT_EQ(never.accepted, 0u);

    const SendResult stalled = sendAll(*command(L"read=5 sleep=30000"), std::string(50, 'N'));
    EXPECT_EQ(stalled.status, printer_status::timeOut);
    // Five bytes were read before the sleep. The time-out then falls on the sixth, and the earlier
    // ones still count.
    EXPECT_EQ(stalled.accepted, 5u);
    EXPECT_EQ(notes_.trouble, PrinterNotes::Trouble::nothingTaken);
    // The program ended it, and says so rather than give the code it ended it with.
    EXPECT_TRUE(notes_.endedByProgram);
    const std::string said = printerNotesText(notes_, systemPrinterWords());
    EXPECT_NE(said.find(" no tomó ningún byte durante "), std::string::npos) << said;
    // Compares the end of the text: as many characters are cut from its tail as the expected words
    // have.
    EXPECT_EQ(said.substr(said.size() - std::string(" y payback la terminó\n").size()), " y payback la terminó\n")
        << said;
    // An exit status here would be the one the program itself forced on the command, and would
    // mislead the reader.
    EXPECT_EQ(said.find("estado"), std::string::npos) << said;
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

TEST_F(PrinterTargetTest, TargetsThatKeepUpAreNoWaitForThePrinter)
{
    ListeningWait listening(1000000);
    const auto path = dir_ / "report.prn";
    // Writing to a file never has to wait, so the picture for a waiting printer must not be shown
    // even once.
    EXPECT_EQ(printReport(*makePrinterPort(utf8FromWide(path.wstring()), longTimeout, listening.wait(), notes_), everyByteValue()), 0);
    EXPECT_EQ(listening.pictures, 0);

    // A command's first byte waits for it to start; a reader that keeps up
    // takes the others within a moment.
    const std::string bytes(1000, 'K');
    EXPECT_EQ(printReport(*command(L"read=all", longTimeout, listening.wait()), bytes), 0);
    // One picture for each byte would make about 1000. Fewer than 100 leaves room for the
    // command's start but not for a wait at every byte.
    EXPECT_LT(listening.pictures, 100);
}

TEST_F(PrinterTargetTest, BreakEventEndsTheWaitOfAnotherThread)
{
    // As the console's break handler does: the flag, then the event.
    const HANDLE breakEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(breakEvent, nullptr);
    // A listener that hears only the flag, as another thread sets it.
    struct FlagOnly final : WaitListener {
        // Written by the handler thread and read by the one that prints, hence atomic.
        std::atomic<bool> broken{false};
        void showPicture() override {}
        bool breakRequested() override { return broken.load(); }
    } listener;
    const PrinterWake wake{breakEvent};
    // The wait holds pointers to the listener and the wake, which are declared before the port and
    // therefore outlive it.
    const auto port = command(L"sleep=30000", longTimeout, PrinterWait(&listener, &wake));
    // The flag is set before the event, so the wait, once woken, finds the break already
    // requested. The other way round it could wake, see no break and go on.
    std::thread handler([&] {
        ::Sleep(200);
        listener.broken = true;
        ::SetEvent(breakEvent);
    });
    // A break gives the same status as a time-out. The trouble in the notes tells them apart, and
    // for a break it stays none.
    EXPECT_EQ(port->sendByte('B'), printer_status::timeOut);
    handler.join();
    EXPECT_EQ(notes_.trouble, PrinterNotes::Trouble::none) << "the wait ended by the break, not the time-out";
    ::CloseHandle(breakEvent);
}

// A file at its size limit counts as out of paper like a full disk. A pipe whose reader has gone,
// ERROR_NO_DATA or ERROR_BROKEN_PIPE, is an I/O error instead.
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
        EXPECT_EQ(printerStatusForWriteError(static_cast<int>(c.error)), c.status);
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
    // Windows ends its messages with a full stop and a line break. Both must be gone, because the
    // reason is put inside a line that has its own ending.
    EXPECT_FALSE(reason.ends_with('.') || reason.ends_with('\n'));
    EXPECT_EQ(printerNotesText(notes, systemPrinterWords()),
              "payback: no se puede abrir la impresora Q:\\informes\\x.prn: " + reason + "\n");

    PrinterNotes crashed;
    crashed.target = "|imprime";
    crashed.trouble = PrinterNotes::Trouble::failed;
    // The code of an access violation, which is negative as an int. Such values are worded in
    // hexadecimal, while an ordinary status such as 9009 below stays decimal.
    crashed.exitStatus = static_cast<int>(0xC0000005u);
    EXPECT_EQ(printerNotesText(crashed, systemPrinterWords()),
              "payback: la orden de impresión |imprime terminó con el estado 0xC0000005\n");
    crashed.exitStatus = 9009;
    EXPECT_EQ(printerNotesText(crashed, systemPrinterWords()),
              "payback: la orden de impresión |imprime terminó con el estado 9009\n");
}

TEST(PrinterNotesInWindowsWords, GoToAFileAsUtf8)
{
    const auto path = std::filesystem::temp_directory_path() /
                      (L"payback-notes-" + std::to_wstring(::GetCurrentProcessId()) + L".txt");
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The real handle is kept so that it can be put back right after the notes are written, before
    // any check is made.
    const HANDLE errors = ::GetStdHandle(STD_ERROR_HANDLE);
    ::SetStdHandle(STD_ERROR_HANDLE, file);
    PrinterNotes notes;
    notes.target = "|imprime";
    // Worded in seconds with a fraction: 500 ms must appear as "0.5 s".
    notes.timeout = 500ms;
    notes.trouble = PrinterNotes::Trouble::nothingTaken;
    writePrinterNotes(notes);
    ::SetStdHandle(STD_ERROR_HANDLE, errors);
    ::CloseHandle(file);
    // The accented letters are spelled out as bytes, so the check holds for UTF-8 whatever the
    // console's code page: C3h B3h is the o with acute.
    EXPECT_EQ(readFile(path), "payback: la orden de impresi\xC3\xB3n |imprime no tom\xC3\xB3 ning\xC3\xBAn byte durante 0.5 s\n");
    std::filesystem::remove(path);
}

}  // namespace
