// The printer targets as both systems meet them: files, locks, commands and
// the break, over each system's own fixture.

#include "printer_fixture.h"

#include "platform/printer_target.h"
#include "port_sending.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fixture = printer_fixture;

// Used where nothing should wait, or where the time-out itself is expected, so that such a test
// ends soon.
constexpr std::chrono::milliseconds shortTimeout = 200ms;
// Long enough that a break comes well before it. A break and a time-out give the same status, so
// the tests tell them apart by the notes' trouble.
constexpr std::chrono::milliseconds longTimeout = 30s;

// Joins a receiver's step and its path: at("out=", p) gives "out=" followed by p in UTF-8.
std::string at(const char* step, const std::filesystem::path& path) { return step + fixture::setting(path); }

class SharedPrinterTargetTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = fixture::newFolder(); }

    void TearDown() override
    {
        // The overload with an error code does not throw, so a file that cannot be removed does
        // not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::unique_ptr<PrinterPort> fileAt(const std::filesystem::path& path)
    {
        return makePrinterPort(fixture::setting(path), shortTimeout, PrinterWait{}, notes_);
    }

    // The receiving program doing these steps.
    std::unique_ptr<PrinterPort> command(const std::vector<std::string>& steps,
                                         std::chrono::milliseconds timeout = fixture::commandTimeout,
                                         PrinterWait wait = {})
    {
        // The leading bar is what makes the setting a command and not a file path.
        return makePrinterPort("|" + fixture::receiver(steps), timeout, wait, notes_);
    }

    std::filesystem::path dir_;
    // Shared by the ports that one test makes, so counts and the commands' words add up from port
    // to port. As a member it outlives the ports, which are locals of the test bodies.
    PrinterNotes notes_;
};

TEST_F(SharedPrinterTargetTest, FileIsCreatedAtTheFirstByteOfAReportAndNotBefore)
{
    const auto path = dir_ / "report.prn";
    const auto port = fileAt(path);
    // Ending a report that had no bytes succeeds, makes no file and is not counted: the count at
    // the end of the test is 1, not 2.
    EXPECT_EQ(port->endReport(), 0);
    EXPECT_FALSE(std::filesystem::exists(path));

    EXPECT_EQ(port->sendByte('A'), 0);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(port->endReport(), 0);
    EXPECT_EQ(readFile(path), "A");
    EXPECT_EQ(notes_.reportsPrinted, 1);
}

TEST_F(SharedPrinterTargetTest, FileIsAppendedToReportAfterReportAndNeverTruncated)
{
    const auto path = dir_ / "report.prn";
    // The temporary stream is closed at the end of this statement, so its bytes are in the file
    // before the port opens it.
    std::ofstream(path, std::ios::binary) << "earlier\r\n";
    const auto port = fileAt(path);
    const std::string bytes = everyByteValue();

    EXPECT_EQ(printReport(*port, bytes), 0);
    EXPECT_EQ(printReport(*port, "second\r\n"), 0);
    // A second port on the same path while the first still lives. It can print because the first
    // let go of the file's lock when its report ended.
    EXPECT_EQ(printReport(*fileAt(path), "third\r\n"), 0);
    EXPECT_EQ(readFile(path), "earlier\r\n" + bytes + "second\r\nthird\r\n");
}

TEST_F(SharedPrinterTargetTest, UnsetOrEmptySettingPrintsToPaybackPrnInTheCurrentFolder)
{
    // The current folder belongs to the whole process. It is put back before the checks and before
    // TearDown removes the folder, and the ports are temporaries, gone by then.
    const auto home = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    const std::uint8_t unset = printReport(*makePrinterPort(std::nullopt, shortTimeout, {}, notes_), "one ");
    const std::uint8_t empty = printReport(*makePrinterPort("", shortTimeout, {}, notes_), "two");
    std::filesystem::current_path(home);

    EXPECT_EQ(unset, 0);
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(readFile(dir_ / defaultPrinterFile), "one two");
    EXPECT_EQ(notes_.target, "payback.prn");
}

TEST_F(SharedPrinterTargetTest, PathInAMissingFolderIsTimeOutAndIsTriedAgain)
{
    const auto path = dir_ / "missing" / "report.prn";
    const auto port = fileAt(path);
    EXPECT_EQ(port->sendByte('A'), printer_status::timeOut);
    EXPECT_EQ(notes_.trouble, PrinterNotes::Trouble::cannotOpen);
    EXPECT_EQ(notes_.error, fixture::missingFolderError);
    // Ending the failed report clears the way for the next one: the same port opens the path anew
    // once its folder exists.
    EXPECT_EQ(port->endReport(), 0);

    std::filesystem::create_directory(dir_ / "missing");
    EXPECT_EQ(printReport(*port, "B"), 0);
    EXPECT_EQ(readFile(path), "B");
}

TEST_F(SharedPrinterTargetTest, LockHeldForTheTimeOutIsATimeOut)
{
    const auto path = dir_ / "locked.prn";
    {
        // The other user's lock ends with this block, so the file is read afterwards with no lock
        // on it. It is empty because the refused byte never reached it.
        fixture::OtherUser other(path);
        ASSERT_TRUE(other.opened());
        ASSERT_TRUE(other.lock(true));
        EXPECT_EQ(fileAt(path)->sendByte('A'), printer_status::timeOut);
        EXPECT_EQ(notes_.trouble, PrinterNotes::Trouble::stillLocked);
    }
    EXPECT_EQ(readFile(path), "");
}

TEST_F(SharedPrinterTargetTest, LockHeldByAnotherIsGivenUpAtABreak)
{
    const auto path = dir_ / "locked.prn";
    // With the default of 3 rounds, the fourth question is the first one answered with a break.
    ListeningWait listening;
    const auto port = makePrinterPort(fixture::setting(path), longTimeout, listening.wait(), notes_);
    {
        fixture::OtherUser other(path);
        ASSERT_TRUE(other.opened());
        ASSERT_TRUE(other.lock(true));
        EXPECT_EQ(port->sendByte('A'), printer_status::timeOut);
        EXPECT_EQ(listening.pictures, 1);
        EXPECT_EQ(notes_.trouble, PrinterNotes::Trouble::none) << "a break is no fault of the printer";
    }
    EXPECT_EQ(readFile(path), "");

    // Free again: the next report takes the lock at once and waits for nothing.
    EXPECT_EQ(printReport(*port, "B"), 0);
    EXPECT_EQ(readFile(path), "B");
    // Still the one picture from the first attempt: the second report did not have to wait.
    EXPECT_EQ(listening.pictures, 1);
}

TEST_F(SharedPrinterTargetTest, ReportHoldsTheFilesLockUntilItsEnd)
{
    const auto path = dir_ / "report.prn";
    const auto port = fileAt(path);
    EXPECT_EQ(port->sendByte('A'), 0);
    fixture::OtherUser other(path);
    ASSERT_TRUE(other.opened());
    // Asked without waiting, so a held lock shows at once as false. After the report's end the
    // same request succeeds although the port is still alive.
    EXPECT_FALSE(other.lock(false));
    EXPECT_EQ(port->endReport(), 0);
    EXPECT_TRUE(other.lock(false));
}

TEST_F(SharedPrinterTargetTest, CommandReceivesTheBytesExactly)
{
    const auto path = dir_ / "piped.prn";
    const auto port = command({at("out=", path), "read=all"});
    const std::string bytes = everyByteValue();

    EXPECT_EQ(printReport(*port, bytes), 0);
    EXPECT_EQ(readFile(path), bytes);
    // A new report starts the command again: it appends what it is sent.
    EXPECT_EQ(printReport(*port, "again\r\n"), 0);
    EXPECT_EQ(readFile(path), bytes + "again\r\n");
    EXPECT_EQ(notes_.reportsPrinted, 2);
    EXPECT_EQ(notes_.exitStatus, 0);
    EXPECT_EQ(notes_.trouble, PrinterNotes::Trouble::none);
}

TEST_F(SharedPrinterTargetTest, CommandThatHasReadEverythingIsWaitedForBeyondTheTimeOut)
{
    // The command takes its bytes at once and then sleeps 800 ms past the time-out. The time-out
    // limits how long a byte waits to be taken, not how long the command works on them.
    const auto beyond = fixture::commandTimeout + 800ms;
    EXPECT_EQ(printReport(*command({"read=all", "sleep=" + std::to_string(beyond.count())}), "HOLA\r\n"), 0);
    EXPECT_EQ(notes_.reportsPrinted, 1);
}

TEST_F(SharedPrinterTargetTest, DestroyingThePortEndsAnUnfinishedCommandAndWhatItStarted)
{
    // In the first case the 3 bytes are taken but the report is not ended. In the second the
    // command reads one byte and sleeps, so its input fills up and the sending times out.
    const struct {
        const char* name;
        const char* reading;
        std::size_t bytes;
        std::uint8_t status;
    } cases[] = {
        {"unfinished report", "read=3", 3, 0},
        {"report stopped by a time-out", "read=1", fixture::moreThanTheInputHolds, printer_status::timeOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pidFile = dir_ / (std::string(c.name) + ".pid");
        // The command would sleep for 30 seconds, so if it is gone right after the reset, the
        // port's destruction ended it.
        auto port = command({at("pid=", pidFile), c.reading, "sleep=30000"});
        EXPECT_EQ(sendAll(*port, std::string(c.bytes, 'D')).status, c.status);
        const long long pid = fixture::pidIn(pidFile);
        ASSERT_NE(pid, 0);
        EXPECT_TRUE(fixture::processRunning(pid));
        port.reset();
        EXPECT_FALSE(fixture::processRunning(pid));
    }
}

TEST_F(SharedPrinterTargetTest, ByteNotTakenIsGivenUpAtABreakWithThePictureShownFirst)
{
    ListeningWait listening;
    const auto port = command({"sleep=30000"}, longTimeout, listening.wait());
    const std::string bytes(fixture::moreThanTheInputHolds, 'N');
    const SendResult sent = sendAll(*port, bytes);
    EXPECT_EQ(sent.status, printer_status::timeOut);
    // Where the input holds unread bytes, some are accepted before it is full; where it does not,
    // none are, since the command reads nothing.
    EXPECT_LT(sent.accepted, bytes.size());
    if (!fixture::inputHoldsUnreadBytes) {
        EXPECT_EQ(sent.accepted, 0u);
    }
    // More rounds than the limit means that the break was heard, not that the time ran out.
    EXPECT_GT(listening.rounds, listening.roundsBeforeBreak);
    EXPECT_EQ(listening.pictures, 1);
    EXPECT_EQ(notes_.trouble, PrinterNotes::Trouble::none) << "a break is no fault of the printer";
}

TEST_F(SharedPrinterTargetTest, BreakWhileACommandFinishesLeavesItRunning)
{
    const auto pidFile = dir_ / "pid";
    // A million rounds keeps the break away while the bytes are sent; the limit is lowered once
    // they are.
    ListeningWait listening(1000000);
    auto port = command({at("pid=", pidFile), "read=all", "sleep=30000"}, longTimeout, listening.wait());
    EXPECT_EQ(sendAll(*port, "HOLA\r\n").status, 0);
    // The break comes at the 41st further round, while the port waits for a command that has read
    // its input and sleeps.
    listening.roundsBeforeBreak = listening.rounds + 40;
    EXPECT_EQ(port->endReport(), printer_status::timeOut);
    port.reset();
    // Here the report was sent whole and ended, so destroying the port leaves the command alone,
    // unlike the unfinished reports above.
    EXPECT_TRUE(notes_.leftRunning);
    const long long pid = fixture::pidIn(pidFile);
    ASSERT_NE(pid, 0);
    EXPECT_TRUE(fixture::processRunning(pid));
    // Nothing else ends this command, which would otherwise outlive the test by up to 30 seconds.
    fixture::endProcess(pid);
}

// A break while the report's end is waited for, when the command has read
// every byte by the time the run ends: it holds the report whole, and is
// left to finish on it, not told as a report cut short.
TEST_F(SharedPrinterTargetTest, BreakAsTheReportEndsWithEverythingReadLeavesTheWholeReportRunning)
{
    const auto pidFile = dir_ / "pid";
    const auto out = dir_ / "out.prn";
    ListeningWait listening(1000000);
    auto port = command({at("pid=", pidFile), "sleep=300", at("out=", out), "read=all", "sleep=30000"}, longTimeout,
                        listening.wait());
    // Where the input holds no bytes, the send itself waits for the read.
    EXPECT_EQ(sendAll(*port, "HOLA\r\n").status, 0);
    // The break at the first round of the report's end.
    listening.roundsBeforeBreak = listening.rounds;
    // The limit equals the rounds so far, so the next question is already a break, perhaps before
    // the command has begun to read.
    EXPECT_EQ(port->endReport(), printer_status::timeOut);
    std::string printed;
    // Looks up to 500 times, 10 ms apart. The run may be ended only after the whole report is seen
    // in the file, since that is the case under test.
    for (int tries = 0; tries < 500 && printed != "HOLA\r\n"; ++tries) {
        std::this_thread::sleep_for(10ms);
        printed = readFile(out);
    }
    ASSERT_EQ(printed, "HOLA\r\n");
    const long long pid = fixture::pidIn(pidFile);
    ASSERT_NE(pid, 0);
    port->endRun(true);
    port.reset();
    EXPECT_TRUE(notes_.leftRunning);
    EXPECT_FALSE(notes_.cutByBreak);
    EXPECT_TRUE(fixture::processRunning(pid));
    fixture::endProcess(pid);
}

// A report that a break cuts while the command takes it: the command gets
// the end of its input and finishes on what it was given, by itself.
TEST_F(SharedPrinterTargetTest, BreakThatCutsAReportLeavesTheCommandItsBytes)
{
    const auto pidFile = dir_ / "pid";
    const auto out = dir_ / "out.prn";
    auto port = command({at("pid=", pidFile), "sleep=300", at("out=", out), "read=all", "sleep=30000"});
    EXPECT_EQ(sendInRuns(*port, "HOLA\r\nADIOS\r\n", 6).status, 0);
    const long long pid = fixture::pidIn(pidFile);
    ASSERT_NE(pid, 0);
    // No endReport came before this, which is what makes the report a cut one.
    port->endRun(true);
    port.reset();
    EXPECT_TRUE(notes_.cutByBreak);
    // 6 bytes for HOLA and its line end, and 7 for ADIOS and its own.
    EXPECT_EQ(notes_.bytesGiven, 13);
    EXPECT_NE(notes_.commandPid, 0);
    if (fixture::commandPidIsTheReceivers) {
        EXPECT_EQ(notes_.commandPid, pid);
    }
    // The command is still asleep, so there is no end to tell.
    EXPECT_FALSE(notes_.endedWith.has_value());
    std::string printed;
    for (int tries = 0; tries < 500 && printed != "HOLA\r\nADIOS\r\n"; ++tries) {
        std::this_thread::sleep_for(10ms);
        printed = readFile(out);
    }
    EXPECT_EQ(printed, "HOLA\r\nADIOS\r\n");
    EXPECT_TRUE(fixture::processRunning(pid));
    fixture::endProcess(pid);
}

TEST_F(SharedPrinterTargetTest, CommandsStandardErrorIsKeptForTheNotes)
{
    EXPECT_EQ(printReport(*command({"read=all", "err=uno"}), "x"), 0);
    // The status 4 of the command becomes an input/output error for the report, although its bytes
    // were read.
    EXPECT_EQ(printReport(*command({"err=dos", "read=all", "exit=4"}), "y"), printer_status::ioError);
    // Two ports and two commands, but one set of notes: the words of the second follow those of
    // the first.
    EXPECT_EQ(notes_.commandWords, "uno\ndos\n");
    EXPECT_EQ(notes_.trouble, PrinterNotes::Trouble::failed);
    EXPECT_EQ(notes_.exitStatus, 4);
}

}  // namespace
