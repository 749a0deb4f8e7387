#include "platform/printer_target.h"

#include <gtest/gtest.h>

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
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds shortTimeout = 200ms;

struct SendResult {
    std::size_t accepted;  // bytes taken before the first fault
    std::uint8_t status;   // that fault, or 0
};

SendResult sendAll(PrinterPort& port, std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t status = port.sendByte(static_cast<std::uint8_t>(bytes[i]));
        if (status != 0) {
            return {i, status};
        }
    }
    return {bytes.size(), 0};
}

// A report sent in full and closed: the first fault, at a byte or at its end.
std::uint8_t printReport(PrinterPort& port, std::string_view bytes)
{
    const SendResult sent = sendAll(port, bytes);
    return sent.status != 0 ? sent.status : port.endReport();
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string everyByteValue()
{
    std::string bytes;
    for (int value = 0; value < 256; ++value) {
        bytes += static_cast<char>(value);
    }
    return bytes + "\xC9\xCD\xBB\r\n";
}

// Single quotes for the shell; the paths made here hold none.
std::string quoted(const std::filesystem::path& path) {
    std::string text(1, '\'');
    text.append(path.string()).push_back('\'');
    return text;
}

bool processExists(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// Lowers a resource limit of this process while it lives.
class ResourceLimit {
public:
    ResourceLimit(int resource, rlim_t value) : resource_(resource)
    {
        ::getrlimit(resource_, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = value;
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
        std::signal(SIGXFSZ, SIG_IGN);
        std::string pattern = (std::filesystem::temp_directory_path() / "payback-printer-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }

    void TearDown() override { std::filesystem::remove_all(dir_); }

    static std::unique_ptr<PrinterPort> fileAt(const std::filesystem::path& path)
    {
        return makePrinterPort(path.c_str(), shortTimeout);
    }

    static std::unique_ptr<PrinterPort> command(const std::string& line)
    {
        return makePrinterPort(("|" + line).c_str(), shortTimeout);
    }

    std::filesystem::path dir_;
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

TEST_F(PrinterTargetTest, NewFileHasTheUsualPermissionsLessTheUmask)
{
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
        const mode_t before = ::umask(c.umask);
        const std::uint8_t status = printReport(*fileAt(path), "x");
        ::umask(before);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(std::filesystem::status(path).permissions(), c.expected);
    }
}

TEST_F(PrinterTargetTest, UnsetOrEmptySettingPrintsToPaybackPrnInTheCurrentDirectory)
{
    const auto home = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    const std::uint8_t unset = printReport(*makePrinterPort(nullptr, shortTimeout), "one ");
    const std::uint8_t empty = printReport(*makePrinterPort("", shortTimeout), "two");
    std::filesystem::current_path(home);

    EXPECT_EQ(unset, 0);
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(readFile(dir_ / defaultPrinterFile), "one two");
}

TEST_F(PrinterTargetTest, DeviceWithNoRoomLeftIsOutOfPaper)
{
    if (::access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no writable /dev/full";
    }
    EXPECT_EQ(fileAt("/dev/full")->sendByte('A'), printer_status::outOfPaper);
}

TEST_F(PrinterTargetTest, PathInAMissingDirectoryIsTimeOutAndIsTriedAgain)
{
    const auto path = dir_ / "missing" / "report.prn";
    const auto port = fileAt(path);
    EXPECT_EQ(port->sendByte('A'), printer_status::timeOut);
    EXPECT_EQ(port->endReport(), 0);

    std::filesystem::create_directory(dir_ / "missing");
    EXPECT_EQ(printReport(*port, "B"), 0);
    EXPECT_EQ(readFile(path), "B");
}

TEST_F(PrinterTargetTest, FifoWithoutReaderIsTimeOut)
{
    const auto path = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(fileAt(path)->sendByte('A'), printer_status::timeOut);
}

TEST_F(PrinterTargetTest, FifoWhoseReaderNeverReadsIsTimeOutWithTheBytesBeforeKept)
{
    const auto path = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const auto port = fileAt(path);
    const std::string bytes(200000, 'F');

    const SendResult sent = sendAll(*port, bytes);
    EXPECT_EQ(sent.status, printer_status::timeOut);
    EXPECT_GT(sent.accepted, 0u);
    std::string arrived(bytes.size(), '\0');
    const ssize_t got = ::read(reader, arrived.data(), arrived.size());
    ::close(reader);
    EXPECT_EQ(static_cast<std::size_t>(got), sent.accepted);
}

TEST_F(PrinterTargetTest, FileSizeLimitReachedMidReportIsOutOfPaperWithTheBytesBeforeKept)
{
    const auto path = dir_ / "report.prn";
    const std::string bytes = everyByteValue();
    const auto port = fileAt(path);
    SendResult sent{};
    {
        const ResourceLimit limit(RLIMIT_FSIZE, 100);
        ASSERT_TRUE(limit.applied());
        sent = sendAll(*port, bytes);
    }
    EXPECT_EQ(sent.status, printer_status::outOfPaper);
    EXPECT_EQ(sent.accepted, 100u);
    EXPECT_EQ(port->endReport(), 0);
    EXPECT_EQ(readFile(path), bytes.substr(0, 100));
}

TEST_F(PrinterTargetTest, CommandReceivesTheBytesExactly)
{
    const auto path = dir_ / "piped.prn";
    const auto port = command("cat > " + quoted(path));
    const std::string bytes = everyByteValue();

    EXPECT_EQ(printReport(*port, bytes), 0);
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_EQ(printReport(*port, "again\r\n"), 0);
    EXPECT_EQ(readFile(path), "again\r\n");
}

TEST_F(PrinterTargetTest, CommandThatFailsOrIsKilledIsAnIoError)
{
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
    EXPECT_GE(sent.accepted, 10u);

    // A short one: it fits in the pipe, and the end finds bytes left unread.
    EXPECT_EQ(printReport(*command("head -c 1 >/dev/null"), std::string(100, 'S')),
              printer_status::ioError);
}

TEST_F(PrinterTargetTest, CommandThatCannotBeStartedIsTimeOutAndIsTriedAgain)
{
    const auto path = dir_ / "piped.prn";
    const auto port = command("cat > " + quoted(path));
    // A first report goes through every call while descriptors can still be
    // had, which the sanitizers' own checks of those calls need.
    EXPECT_EQ(printReport(*port, "A"), 0);

    std::uint8_t withoutDescriptors = 0;
    {
        const ResourceLimit noDescriptors(RLIMIT_NOFILE, 0);
        ASSERT_TRUE(noDescriptors.applied());
        withoutDescriptors = port->sendByte('B');
    }
    EXPECT_EQ(withoutDescriptors, printer_status::timeOut);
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

TEST_F(PrinterTargetTest, DestroyingThePortEndsAnUnfinishedCommand)
{
    const struct {
        const char* name;
        std::size_t bytes;
        std::uint8_t status;
    } cases[] = {
        {"unfinished report", 3, 0},
        {"report stopped by a time-out", 70000, printer_status::timeOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pidFile = dir_ / "pid";
        std::filesystem::remove(pidFile);
        auto port = command("echo $$ > " + quoted(pidFile) + "; exec sleep 30");
        EXPECT_EQ(sendAll(*port, std::string(c.bytes, 'D')).status, c.status);

        // The shell names itself before it becomes the sleep.
        std::string pid;
        for (int tries = 0; tries < 1000 && (pid.empty() || pid.back() != '\n'); ++tries) {
            ::poll(nullptr, 0, 10);
            pid = readFile(pidFile);
        }
        ASSERT_FALSE(pid.empty());
        const pid_t commandPid = static_cast<pid_t>(std::stol(pid));
        EXPECT_TRUE(processExists(commandPid));
        port.reset();
        EXPECT_FALSE(processExists(commandPid));
    }
}

}  // namespace
