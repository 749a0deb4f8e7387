/*
 * Checks on Unix what a printer port does when its target is a file, a device, a FIFO or a shell
 * command, and what is said about it afterwards. The fixture gives each test a new folder and
 * makes ports that write into its shared notes; a test sends bytes, ends the report, and compares
 * the status with what reached the other side. Some tests lower a process limit for a moment to
 * make a system call fail. The last ones need no port: they fill notes by hand and compare the
 * text made from them.
 */
#include "platform/printer_target.h"

#include "port_sending.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds shortTimeout = 200ms;

// Single quotes for the shell; the paths made here hold none.
std::string quoted(const std::filesystem::path& path) {
    std::string text(1, '\'');
    text.append(path.string()).push_back('\'');
    return text;
}

// Lowers a resource limit of this process while it lives.
class ResourceLimit {
public:
    ResourceLimit(int resource, rlim_t value) : resource_(resource)
    {
        ::getrlimit(resource_, &saved_);
        // Only the soft limit changes. The hard one keeps its value, because an unprivileged
        // process that lowers it cannot raise it again, and the destructor could not bring the old
        // limit back.
        rlimit lowered = saved_;
        lowered.rlim_cur = value;
        // A refused limit leaves the process as it was, so a test has to assert applied() before
        // it relies on the limit.
        applied_ = ::setrlimit(resource_, &lowered) == 0;
    }
    ~ResourceLimit() { ::setrlimit(resource_, &saved_); }
    ResourceLimit(const ResourceLimit&) = delete;
    ResourceLimit& operator=(const ResourceLimit&) = delete;
    bool applied() const { return applied_; }

private:
    int resource_;
    rlimit saved_{};
    bool applied_ = false;
};

class PrinterTargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // As the program does: a reader that ends early or a file size limit
        // is a failing write, not the end of the process.
        std::signal(SIGPIPE, SIG_IGN);
        // With both signals ignored, write() itself fails, with EPIPE or EFBIG, and that becomes a
        // status. The setting holds for the whole process and is not undone in TearDown.
        std::signal(SIGXFSZ, SIG_IGN);
        std::string pattern = (std::filesystem::temp_directory_path() / "payback-printer-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }

    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The port writes what happened into notes_, so no port may outlive the fixture; the short
    // time-out keeps the tests that wait it out quick.
    std::unique_ptr<PrinterPort> fileAt(const std::filesystem::path& path)
    {
        return makePrinterPort(path.string(), shortTimeout, PrinterWait{}, notes_);
    }

    std::unique_ptr<PrinterPort> command(const std::string& line)
    {
        return makePrinterPort("|" + line, shortTimeout, PrinterWait{}, notes_);
    }

    std::filesystem::path dir_;
    PrinterNotes notes_;
};

TEST_F(PrinterTargetTest, NewFileHasTheUsualPermissionsLessTheUmask)
{
    // The expected mode is 0666 without the umask's bits: 022 gives 0644. Each case needs a file
    // name of its own, since the mode is applied only when the file is created.
    const struct {
        mode_t umask;
        std::filesystem::perms expected;
    } cases[] = {
        {022, std::filesystem::perms(0644)},
        {077, std::filesystem::perms(0600)},
        {0, std::filesystem::perms(0666)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        const auto path = dir_ / ("mask" + std::to_string(c.umask));
        // The umask belongs to the whole process, so it is put back before the expectations run.
        const mode_t before = ::umask(c.umask);
        const std::uint8_t status = printReport(*fileAt(path), "x");
        ::umask(before);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(std::filesystem::status(path).permissions(), c.expected);
    }
}

TEST_F(PrinterTargetTest, DeviceWithNoRoomLeftIsOutOfPaper)
{
    // Every write to /dev/full fails with ENOSPC, as on a full disk; some Unix systems lack the
    // device.
    if (::access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no writable /dev/full";
    }
    EXPECT_EQ(fileAt("/dev/full")->sendByte('A'), printer_status::outOfPaper);
}

TEST_F(PrinterTargetTest, FifoWithoutReaderIsTimeOut)
{
    const auto path = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // A plain open for writing would wait for a reader for ever; the port has to give up after its
    // time-out and report that.
    EXPECT_EQ(fileAt(path)->sendByte('A'), printer_status::timeOut);
}

TEST_F(PrinterTargetTest, FifoWhoseReaderNeverReadsIsTimeOutWithTheBytesBeforeKept)
{
    // Sent byte by byte and in runs, as the report's lines are.
    const struct {
        const char* name;
        std::size_t run;  // 0 for a byte at a time
    } cases[] = {{"bytes", 0}, {"runs", 82}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir_ / (std::string("fifo-") + c.name);
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        // The reading end is opened first, so that the port finds a reader; O_NONBLOCK lets this
        // open return with no writer there yet.
        const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        const auto port = fileAt(path);
        // More than the FIFO holds, 65536 bytes by default on Linux, so that sending must stall.
        const std::string bytes(200000, 'F');

        const SendResult sent = c.run == 0 ? sendAll(*port, bytes) : sendInRuns(*port, bytes, c.run);
        EXPECT_EQ(sent.status, printer_status::timeOut);
        EXPECT_GT(sent.accepted, 0u);
        std::string arrived(bytes.size(), '\0');
        // One read is enough, since everything accepted lies in the FIFO at once; a failed read,
        // -1, turns into a huge number in the comparison and fails the test.
        const ssize_t got = ::read(reader, arrived.data(), arrived.size());
        ::close(reader);
        EXPECT_EQ(static_cast<std::size_t>(got), sent.accepted);
    }
}

TEST_F(PrinterTargetTest, FifoReaderThatKeepsTakingBytesIsNeverTimedOut)
{
    const auto path = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // 200 bytes every 50 ms: a page of the pipe is emptied only every second,
    // five time-outs, yet some bytes are taken in every time-out.
    std::string arrived;
    std::atomic<bool> done{false};
    std::thread slowReader([&] {
        char chunk[200];
        // No data is not the end here: read() gives 0 before the port has opened the FIFO and -1
        // while it is open but empty, so only the flag stops the loop. What is left then is taken
        // without pauses.
        while (!done) {
            const ssize_t got = ::read(reader, chunk, sizeof chunk);
            if (got > 0) arrived.append(chunk, static_cast<std::size_t>(got));
            ::poll(nullptr, 0, 50);
        }
        for (ssize_t got; (got = ::read(reader, chunk, sizeof chunk)) > 0;) arrived.append(chunk, static_cast<std::size_t>(got));
    });
    // A FIFO of one page where the system lets its size be set, so that the
    // report, more than the FIFO holds by two pages, takes seconds, not
    // minutes, at this reader's pace.
    std::size_t holds = 65536;
#ifdef F_SETPIPE_SZ
    if (const int set = ::fcntl(reader, F_SETPIPE_SZ, 4096); set > 0) holds = static_cast<std::size_t>(set);
#endif
    const auto port = fileAt(path);
    // With a FIFO of 4096 bytes this is 12096 bytes, 61 reads of 200, or about 3 seconds at 50 ms
    // each. The report cannot wait in the FIFO whole, so the writes stall and go on again many
    // times.
    const std::string bytes(holds + 8000, 'S');
    const std::uint8_t status = printReport(*port, bytes);
    // The flag goes up only after the report has ended, and the arrived bytes are looked at only
    // after the join, because the reader's thread appends to them without a lock.
    done = true;
    slowReader.join();
    ::close(reader);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(arrived.size(), bytes.size());
}

TEST_F(PrinterTargetTest, FileSizeLimitReachedMidReportIsOutOfPaperWithTheBytesBeforeKept)
{
    const auto path = dir_ / "report.prn";
    const std::string bytes = everyByteValue();
    const auto port = fileAt(path);
    SendResult sent{};
    {
        // The limit counts for every file this process writes, so it lasts for this block only:
        // byte 101 fails under it, while ending the report and reading the file back happen with
        // the old limit.
        const ResourceLimit limit(RLIMIT_FSIZE, 100);
        ASSERT_TRUE(limit.applied());
        sent = sendAll(*port, bytes);
    }
    EXPECT_EQ(sent.status, printer_status::outOfPaper);
    EXPECT_EQ(sent.accepted, 100u);
    EXPECT_EQ(port->endReport(), 0);
    EXPECT_EQ(readFile(path), bytes.substr(0, 100));
}

// A run of bytes is one write where the target takes it whole; where it does
// not, the bytes it took are kept and the first it did not take is named.
TEST_F(PrinterTargetTest, RunCutByTheFileSizeLimitTellsWhichByteWasNotTaken)
{
    const auto path = dir_ / "report.prn";
    const std::string bytes = everyByteValue();
    const auto port = fileAt(path);
    SendResult sent{};
    {
        const ResourceLimit limit(RLIMIT_FSIZE, 100);
        ASSERT_TRUE(limit.applied());
        // The first run ends at 82; of the second only 18 bytes fit, and accepted must be 82 + 18
        // = 100 rather than a whole number of runs.
        sent = sendInRuns(*port, bytes, 82);
    }
    EXPECT_EQ(sent.status, printer_status::outOfPaper);
    EXPECT_EQ(sent.accepted, 100u);
    EXPECT_EQ(port->endReport(), 0);
    EXPECT_EQ(readFile(path), bytes.substr(0, 100));
}

// At the report's end a FIFO is waited for until its reader has taken every
// byte; a reader that goes first leaves an I/O error, and says how much.
TEST_F(PrinterTargetTest, FifoIsWaitedForAtTheEndUntilItsReaderHasTakenEverything)
{
    const struct {
        const char* name;
        std::size_t taken;  // by the reader before it closes
        std::uint8_t status;
    } cases[] = {
        {"reader takes everything", 1000, 0},
        {"reader leaves early", 300, printer_status::ioError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count of printed reports and the trouble of one case would otherwise show in the
        // next.
        notes_ = PrinterNotes{};
        const auto path = dir_ / "fifo";
        std::filesystem::remove(path);
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        ASSERT_EQ(::fcntl(reader, F_SETFL, 0), 0);  // its reads wait for the bytes
        // The reader starts 100 ms late, so the fixture's 200 ms would leave little room on a busy
        // machine.
        const auto port = makePrinterPort(path.string(), 5s, PrinterWait{}, notes_);
        const std::string bytes(1000, 'R');
        ASSERT_EQ(sendAll(*port, bytes).status, 0);
        std::string arrived;
        std::thread lateReader([&] {
            ::poll(nullptr, 0, 100);
            char chunk[100];
            // Reads of at most 100 bytes stop exactly at the case's amount: for 300, three full
            // reads, and the close then leaves 700 bytes in the FIFO, the number the notes must
            // give as untaken.
            while (arrived.size() < c.taken) {
                const ssize_t got = ::read(reader, chunk, std::min(sizeof chunk, c.taken - arrived.size()));
                if (got <= 0) break;
                arrived.append(chunk, static_cast<std::size_t>(got));
            }
            ::close(reader);
        });
        // This call waits while the other thread reads. All 1000 bytes fitted in the FIFO when
        // they were sent, so a reader that leaves early can be noticed only here.
        EXPECT_EQ(port->endReport(), c.status);
        lateReader.join();
        EXPECT_EQ(arrived, bytes.substr(0, c.taken));
        EXPECT_EQ(notes_.reportsPrinted, c.status == 0 ? 1 : 0);
        if (c.status != 0) {
            EXPECT_EQ(notes_.trouble, PrinterNotes::Trouble::readerLeft);
            EXPECT_EQ(notes_.untaken, static_cast<int>(bytes.size() - c.taken));
        }
    }
}

TEST_F(PrinterTargetTest, CommandThatFailsOrIsKilledIsAnIoError)
{
    // These end with a bad status before reading, after reading everything, by a signal, and
    // through the shell's own failure to find a program. The report is short, so the failure may
    // show at a write or only at the end; the status is the same.
    const char* commands[] = {
        "false", "exit 3", "cat >/dev/null; exit 1", "kill -KILL $$", "/nonexistent/printer-program",
    };
    for (const char* line : commands) {
        SCOPED_TRACE(line);
        EXPECT_EQ(printReport(*command(line), "HOLA\r\n"), printer_status::ioError);
    }
}

TEST_F(PrinterTargetTest, CommandThatEndsBeforeReadingEverythingIsAnIoError)
{
    // A long report: the writes find the pipe closed.
    const SendResult sent = sendAll(*command("head -c 10 >/dev/null"), std::string(20000, 'L'));
    EXPECT_EQ(sent.status, printer_status::ioError);
    // How much enters the pipe before head closes it is a matter of timing; just the 10 bytes it
    // reads are sure.
    EXPECT_GE(sent.accepted, 10u);

    // A short one: it fits in the pipe, and the end finds bytes left unread.
    EXPECT_EQ(printReport(*command("head -c 1 >/dev/null"), std::string(100, 'S')),
              printer_status::ioError);
}

TEST_F(PrinterTargetTest, CommandThatCannotBeStartedIsTimeOutAndIsTriedAgain)
{
    const auto path = dir_ / "piped.prn";
    // The redirection empties the file at every start, so what it holds at the end, "C" alone,
    // shows that each report runs the command afresh.
    const auto port = command("cat > " + quoted(path));
    // A first report goes through every call while descriptors can still be
    // had, which the sanitizers' own checks of those calls need.
    EXPECT_EQ(printReport(*port, "A"), 0);

    std::uint8_t withoutDescriptors = 0;
    {
        // With a soft limit of 0 no new descriptor can be opened, though those already open go on
        // working, so the port cannot get the pipe for its command.
        const ResourceLimit noDescriptors(RLIMIT_NOFILE, 0);
        ASSERT_TRUE(noDescriptors.applied());
        withoutDescriptors = port->sendByte('B');
    }
    EXPECT_EQ(withoutDescriptors, printer_status::timeOut);
    // The failed start was told at the byte and is not told again here; the same port then starts
    // the command for "C".
    EXPECT_EQ(port->endReport(), 0);

    EXPECT_EQ(printReport(*port, "C"), 0);
    EXPECT_EQ(readFile(path), "C");
}

TEST_F(PrinterTargetTest, CommandThatNeverReadsIsTimeOut)
{
    // A short report waits in the pipe: the time-out comes at its end.
    const auto shortReport = command("sleep 30");
    EXPECT_EQ(sendAll(*shortReport, "abc").status, 0);
    EXPECT_EQ(shortReport->endReport(), printer_status::timeOut);

    // A long one fills the pipe: the time-out comes at a byte.
    const SendResult sent = sendAll(*command("sleep 30"), std::string(70000, 'N'));
    EXPECT_EQ(sent.status, printer_status::timeOut);
}

TEST(PrinterNotesText, TellsTheReportsTheTroubleAndTheCommandsWords)
{
    using Trouble = PrinterNotes::Trouble;
    struct Case {
        const char* name;
        PrinterNotes notes;
        std::string text;
    };
    // The 30000 ms set here is the "30 s" of the expected texts; the case that needs another time
    // changes it afterwards.
    const auto notesOf = [](std::string target, int reports, Trouble trouble, int error = 0) {
        PrinterNotes notes;
        notes.target = std::move(target);
        notes.timeout = std::chrono::milliseconds(30000);
        notes.reportsPrinted = reports;
        notes.trouble = trouble;
        notes.error = error;
        return notes;
    };
    PrinterNotes failed = notesOf("|lp", 1, Trouble::failed);
    failed.exitStatus = 1;
    // 35 is the length of these words, which end without a newline; the expected text gives them
    // one.
    failed.addCommandWords("lp: Error - No default destination.", 35);
    PrinterNotes killed = notesOf("|lp", 0, Trouble::stoppedReading);
    killed.exitSignal = SIGKILL;
    PrinterNotes left = notesOf("|mail x", 0, Trouble::none);
    left.leftRunning = true;
    PrinterNotes timedOutAndEnded = notesOf("|sleep 60", 0, Trouble::nothingTaken);
    timedOutAndEnded.endedByProgram = true;
    timedOutAndEnded.endedWith = SIGTERM;
    PrinterNotes stoppedAndEnded = notesOf("|lp", 0, Trouble::stoppedReading);
    // The end by SIGTERM is recorded twice, as how the command ended and as what payback sent; the
    // text must tell it once, as payback's doing.
    stoppedAndEnded.exitSignal = SIGTERM;
    stoppedAndEnded.endedByProgram = true;
    stoppedAndEnded.endedWith = SIGTERM;
    PrinterNotes wantedTerminal = notesOf("|sudo lp", 0, Trouble::wantedTerminal);
    wantedTerminal.endedByProgram = true;
    wantedTerminal.endedWith = SIGKILL;
    // Where the system ends a process by no signal (Windows).
    PrinterNotes endedWithoutSignal = notesOf("|imprime", 0, Trouble::stoppedReading);
    // endedWith keeps its default here, and the text then leaves out the signal altogether.
    endedWithoutSignal.endedByProgram = true;
    PrinterNotes readerLeft = notesOf("fifo", 0, Trouble::readerLeft);
    readerLeft.untaken = 1129;
    PrinterNotes cut = notesOf("|lp", 1, Trouble::none);
    cut.cutByBreak = true;
    cut.bytesGiven = 980;
    cut.commandPid = 4321;
    PrinterNotes halfSecond = notesOf("p.prn", 0, Trouble::stillLocked);
    halfSecond.timeout = std::chrono::milliseconds(500);
    // The target decides the verb, "agregado a" for a path and "enviado a" for one beginning with
    // "|", and the count decides singular or plural. Printed reports are told first, then the
    // trouble, then the command's words. The system's messages are compared literally, so they
    // depend on the C library and the locale.
    const Case cases[] = {
        {"nothing printed", notesOf("payback.prn", 0, Trouble::none), ""},
        {"one report", notesOf("payback.prn", 1, Trouble::none), "payback: 1 informe agregado a payback.prn\n"},
        {"two reports", notesOf("payback.prn", 2, Trouble::none), "payback: 2 informes agregados a payback.prn\n"},
        {"two to a command", notesOf("|lp", 2, Trouble::none), "payback: 2 informes enviados a |lp\n"},
        {"cannot open", notesOf("/x/y.prn", 0, Trouble::cannotOpen, ENOENT),
         "payback: no se puede abrir la impresora /x/y.prn: No such file or directory\n"},
        {"locked", halfSecond, "payback: la impresora p.prn siguió bloqueada por otro proceso durante 0.5 s\n"},
        {"write failed", notesOf("/dev/full", 0, Trouble::writeFailed, ENOSPC),
         "payback: error al escribir en la impresora /dev/full: No space left on device\n"},
        {"nothing taken", notesOf("|sleep 60", 0, Trouble::nothingTaken),
         "payback: la orden de impresión |sleep 60 no tomó ningún byte durante 30 s\n"},
        {"cannot start", notesOf("|lp", 0, Trouble::cannotStart, EMFILE),
         "payback: no se puede iniciar la orden de impresión |lp: Too many open files\n"},
        {"failed with words", failed,
         "payback: 1 informe enviado a |lp\n"
         "payback: la orden de impresión |lp terminó con el estado 1\n"
         "payback: la orden de impresión |lp escribió:\n"
         "lp: Error - No default destination.\n"},
        {"killed", killed,
         "payback: la orden de impresión |lp terminó por la señal 9 (Killed) antes de leer todo el informe\n"},
        {"left running", left, "payback: la orden de impresión |mail x tiene el informe completo y sigue en marcha\n"},
        {"timed out and ended", timedOutAndEnded,
         "payback: la orden de impresión |sleep 60 no tomó ningún byte durante 30 s y payback la terminó con la "
         "señal 15 (Terminated)\n"},
        {"stopped reading and ended", stoppedAndEnded,
         "payback: la orden de impresión |lp dejó de leer antes del final del informe y payback la terminó con la "
         "señal 15 (Terminated)\n"},
        {"ended by no signal", endedWithoutSignal,
         "payback: la orden de impresión |imprime dejó de leer antes del final del informe y payback la terminó\n"},
        {"wanted the terminal", wantedTerminal,
         "payback: la orden de impresión |sudo lp quiso usar la terminal, que no puede usar mientras payback la "
         "ocupa, y payback la terminó con la señal 9 (Killed)\n"},
        {"reader left", readerLeft, "payback: el lector de la impresora fifo se fue sin tomar 1129 bytes del informe\n"},
        {"cut by the break", cut,
         "payback: 1 informe enviado a |lp\n"
         "payback: el informe quedó cortado por la interrupción: la orden de impresión |lp recibió 980 bytes\n"
         "payback: la orden de impresión |lp (proceso 4321) sigue en marcha, para terminar por su cuenta con lo "
         "recibido\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(printerNotesText(c.notes, systemPrinterWords()), c.text);
    }
}

// For a terminal, what the notes quote shows its control bytes as letters.
TEST(VisibleOnTerminal, ShowsControlBytesAsLettersAndKeepsPrintableText)
{
    const struct {
        const char* name;
        std::string text;
        // False for a name, such as a target, that must stay on one line: its newline shows as ^J
        // and its tab as ^I.
        bool keepLines;
        QuotedText quoted;
        // A control byte below 20h shows as ^ and the character 40h above it: ESC, 1Bh, is ^[ and
        // CR, 0Dh, is ^M; 7Fh is ^?. In the UTF-8 form, bytes that are not valid and C1 controls
        // show as \x and two hex digits.
        std::string shown;
    } cases[] = {
        {"escapes and CR", "\033(0\033[?25l\rx", true, QuotedText::visibleUtf8, "^[(0^[[?25l^Mx"},
        {"lines and tabs kept", "a\tb\nc", true, QuotedText::visibleUtf8, "a\tb\nc"},
        {"lines and tabs of a name", "a\tb\nc", false, QuotedText::visibleUtf8, "a^Ib^Jc"},
        {"NUL, BEL and DEL", std::string("\0\a\x7f", 3), true, QuotedText::visibleUtf8, "^@^G^?"},
        {"UTF-8 letters kept", "impresión", true, QuotedText::visibleUtf8, "impresión"},
        {"C1 control as UTF-8", "\xC2\x9B" "2J", true, QuotedText::visibleUtf8, "\\xC2\\x9B2J"},
        {"a byte that is not UTF-8", "\x9B" "2J\xC3", true, QuotedText::visibleUtf8, "\\x9B2J\\xC3"},
        {"an overlong form", "\xC0\xAF", true, QuotedText::visibleUtf8, "\\xC0\\xAF"},
        {"single bytes: above 7Fh", "ñ", true, QuotedText::visibleAscii, "\\xC3\\xB1"},
        {"as it is, for a file", "\033[8m\r", true, QuotedText::asItIs, "\033[8m\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(visibleOnTerminal(c.text, c.keepLines, c.quoted), c.shown);
    }
}

TEST(PrinterNotesText, OnATerminalQuotesTheTargetAndTheWordsVisibly)
{
    PrinterNotes notes;
    notes.target = "|lp\n-d x";
    notes.reportsPrinted = 1;
    // The 9 bytes count ESC as one and take in the final newline, so no second one is added. That
    // newline stays as it is, while the one in the target shows as ^J.
    notes.addCommandWords("\033[?25lok\n", 9);
    EXPECT_EQ(printerNotesText(notes, systemPrinterWords(), QuotedText::visibleUtf8),
              "payback: 1 informe enviado a |lp^J-d x\n"
              "payback: la orden de impresión |lp^J-d x escribió:\n"
              "^[[?25lok\n");
    EXPECT_EQ(printerNotesText(notes, systemPrinterWords()),
              "payback: 1 informe enviado a |lp\n-d x\n"
              "payback: la orden de impresión |lp\n-d x escribió:\n"
              "\033[?25lok\n");
}

TEST(PrinterNotesText, KeepsAtMostFourKilobytesOfTheCommandsWords)
{
    PrinterNotes notes;
    notes.target = "|lp";
    const std::string words(3000, 'w');
    notes.addCommandWords(words.data(), words.size());
    // Each call fits by itself; only their sum, 6000, passes 4096, so the limit has to be kept
    // over all the calls together.
    notes.addCommandWords(words.data(), words.size());
    EXPECT_EQ(notes.commandWords.size(), PrinterNotes::wordsLimit);
    EXPECT_TRUE(notes.commandWordsCut);
    // The kept words end in no newline, so one goes in before the line that tells of the cut.
    EXPECT_TRUE(printerNotesText(notes, systemPrinterWords()).ends_with(std::string(10, 'w') + "\npayback: (recortado a 4096 bytes)\n"));
}

}  // namespace
