// payback.exe in batch use, the keys from a file and the last screen to
// another, printing to each kind of target: the printed bytes are those of
// the Unix program, and a fault ends it with its error's status.

#include "platform/windows/wide_text.h"

#include "road_texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <windows.h>

namespace {

// The keys of the road: five values, the acceptance, the report, no more.
const std::string printingKeys = "1000\r0\r300\r100\r0\r\rS\rN\r";

// Binary mode keeps each carriage return. A file that does not exist reads as an empty string,
// which the fault cases below count on.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts from the test program's own folder, so the working directory does not matter, and folds
// away the ".." parts.
std::filesystem::path besideTheTests(const std::filesystem::path& relative)
{
    wchar_t self[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    return (std::filesystem::path(std::wstring(self, length)).parent_path() / relative).lexically_normal();
}

std::wstring inQuotes(const std::filesystem::path& path) { return L"\"" + path.wstring() + L"\""; }

// How a finished run came out; the two texts are read back from files after the program has ended.
struct Ended {
    DWORD status = 0;
    std::string screen;  // standard output
    std::string notes;   // standard error
};

// Sets an environment variable for the programs started while it lives.
class Setting {
public:
    // An empty optional removes the variable, which is different from setting it to an empty text.
    Setting(const wchar_t* name, std::optional<std::wstring> value) : name_(name)
    {
        wchar_t saved[32768];
        const DWORD length = ::GetEnvironmentVariableW(name, saved, 32768);
        // Length 0 leaves saved_ empty, and the destructor then removes the variable. A length of
        // the buffer's size or more would mean that nothing usable was copied.
        if (length > 0 && length < 32768) {
            saved_ = std::wstring(saved, length);
        }
        ::SetEnvironmentVariableW(name, value ? value->c_str() : nullptr);
    }
    ~Setting() { ::SetEnvironmentVariableW(name_, saved_ ? saved_->c_str() : nullptr); }
    // A copy would put the old value back a second time, perhaps over a newer setting.
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
    const wchar_t* name_;
    std::optional<std::wstring> saved_;
};

class PrinterBatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep test programs running at the same time out of each
        // other's folder.
        dir_ = std::filesystem::temp_directory_path() /
               (L"payback-batch-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::filesystem::path(info->name()).wstring());
        // Process ids are reused, so a folder from an earlier run may still be there, and its
        // payback.prn would be appended to.
        std::filesystem::remove_all(dir_);
        ASSERT_TRUE(std::filesystem::create_directories(dir_));
    }

    void TearDown() override
    {
        // The error_code form does not throw, so a file still held open cannot fail the test here.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // payback.exe in the test's folder with these keys and settings.
    Ended run(const std::string& keys, std::optional<std::wstring> printer, std::optional<std::wstring> timeout = {})
    {
        // The child gets a copy of the environment when it is created, so both settings have to be
        // alive at CreateProcessW. They are undone when run returns.
        const Setting printerSetting(L"PAYBACK_PRINTER", std::move(printer));
        const Setting timeoutSetting(L"PAYBACK_PRINTER_TIMEOUT", std::move(timeout));
        // The temporary stream is closed at the end of this statement, so the keys are on disk
        // before the file is opened for the child.
        std::ofstream(dir_ / "keys", std::ios::binary) << keys;
        // The child can use the three files only if their handles are inheritable and
        // CreateProcessW is told to pass handles on.
        SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
        const auto open = [&](const wchar_t* name, DWORD access, DWORD disposition) {
            return ::CreateFileW((dir_ / name).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                 disposition, 0, nullptr);
        };
        const HANDLE input = open(L"keys", GENERIC_READ, OPEN_EXISTING);
        // CREATE_ALWAYS empties the file, so a second run in the same test does not see the first
        // one's screen.
        const HANDLE output = open(L"screen", GENERIC_WRITE, CREATE_ALWAYS);
        const HANDLE errors = open(L"notes", GENERIC_WRITE, CREATE_ALWAYS);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input;
        startup.hStdOutput = output;
        startup.hStdError = errors;
        const std::wstring program = besideTheTests(L"../../platform/windows/payback.exe").wstring();
        // CreateProcessW may write into the command line, hence a string of its own; the quotes
        // keep a path with blanks in one piece.
        std::wstring line = inQuotes(program);
        PROCESS_INFORMATION started{};
        Ended result;
        // The test's folder becomes the working directory, which is where a relative target such
        // as payback.prn ends up.
        if (::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, dir_.c_str(),
                             &startup, &started)) {
            ::WaitForSingleObject(started.hProcess, INFINITE);
            ::GetExitCodeProcess(started.hProcess, &result.status);
            ::CloseHandle(started.hProcess);
            ::CloseHandle(started.hThread);
        } else {
            // The status would still be 0 here, like a good run, so the failure is recorded
            // explicitly.
            ADD_FAILURE() << "payback.exe did not start: " << windowsErrorText(::GetLastError());
        }
        for (const HANDLE handle : {input, output, errors}) {
            ::CloseHandle(handle);
        }
        result.screen = readFile(dir_ / "screen");
        result.notes = readFile(dir_ / "notes");
        return result;
    }

    // The leading bar makes the printer setting a command instead of a file name.
    std::wstring receiver(const std::wstring& arguments) const
    {
        return L"|" + inQuotes(besideTheTests(L"payback_printer_receiver.exe")) + L" " + arguments;
    }

    std::filesystem::path dir_;
};

// The first run has no printer setting and the second an empty one. Both must choose payback.prn,
// and the second must add to the file: two reports, not one.
TEST_F(PrinterBatchTest, ReportGoesToPaybackPrnAppendedRunAfterRun)
{
    const Ended first = run(printingKeys, std::nullopt);
    const Ended second = run(printingKeys, L"");
    EXPECT_EQ(first.status, 0u);
    EXPECT_EQ(second.status, 0u);
    EXPECT_EQ(readFile(dir_ / "payback.prn"), e2e::expectedReport() + e2e::expectedReport());
    EXPECT_EQ(first.notes, "payback: 1 informe agregado a payback.prn\n");
}

TEST_F(PrinterBatchTest, ReportGoesToANamedFileOrThroughACommand)
{
    const Ended file = run(printingKeys, L"informe.prn");
    EXPECT_EQ(file.status, 0u);
    EXPECT_EQ(readFile(dir_ / "informe.prn"), e2e::expectedReport());
    EXPECT_EQ(file.notes, "payback: 1 informe agregado a informe.prn\n");

    // The receiver copies all it reads to piped.prn and writes "listo" to its standard error,
    // which must turn up in the program's notes.
    const std::wstring command = receiver(L"out=piped.prn read=all err=listo");
    const Ended piped = run(printingKeys, command);
    EXPECT_EQ(piped.status, 0u);
    EXPECT_EQ(readFile(dir_ / "piped.prn"), e2e::expectedReport());
    const std::string target = utf8FromWide(command);
    EXPECT_EQ(piped.notes, "payback: 1 informe enviado a " + target + "\npayback: la orden de impresión " + target +
                               " escribió:\nlisto\n");
    // The target must leave no trace on the screen: printing to a file and through a command look
    // the same.
    EXPECT_EQ(piped.screen, file.screen);
}

// Each case breaks the printing at another point and fixes both the exit status and the bytes that
// got through. A receiver that reads the whole report but exits with 2 still gives 57, while one
// that sleeps past the time-out gives 24, as a target that cannot be opened does.
TEST_F(PrinterBatchTest, PrinterFaultsEndTheRunWithTheirErrorsStatus)
{
    const std::string report = e2e::expectedReport();
    struct Case {
        const char* name;
        std::wstring printer;
        std::optional<std::wstring> timeout;
        DWORD status;
        std::string received;  // by the receiver, before the fault
    };
    const Case cases[] = {
        {"cannot open", L"falta\\informe.prn", std::nullopt, 24, ""},
        {"stops reading", receiver(L"out=piped.prn read=100"), std::nullopt, 57, report.substr(0, 100)},
        {"fails at the end", receiver(L"out=piped.prn read=all exit=2"), std::nullopt, 57, report},
        {"stops taking bytes", receiver(L"out=piped.prn read=100 sleep=30000"), L"1.5", 24, report.substr(0, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise a receiver that never wrote could pass on the bytes of the case before.
        // Removing a file that is not there is no error.
        std::filesystem::remove(dir_ / "piped.prn");
        const Ended faulted = run(printingKeys, c.printer, c.timeout);
        EXPECT_EQ(faulted.status, c.status) << faulted.notes;
        // In the first case no receiver runs, so the missing file reads as the expected empty
        // string.
        EXPECT_EQ(readFile(dir_ / "piped.prn"), c.received);
        // The status is also shown on the screen: 57 must appear there as "Error 57  at pgm-ctr:
        // ".
        EXPECT_NE(faulted.screen.find("Error " + std::to_string(c.status) + "  at pgm-ctr: "), std::string::npos)
            << faulted.screen;
    }
}

TEST_F(PrinterBatchTest, FullDeviceIsOutOfPaper)
{
    // Wine's ntdll exports this function and that of Windows does not, so its absence means there
    // is no prepared LPT2.
    if (::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr) {
        GTEST_SKIP() << "the printer devices are set up only under wine";
    }
    const Ended full = run(printingKeys, L"LPT2");
    // A full device has a status of its own, apart from the 24 and 57 of the other faults.
    EXPECT_EQ(full.status, 27u);
    EXPECT_EQ(full.notes, "payback: error al escribir en la impresora LPT2: " + windowsErrorText(ERROR_DISK_FULL) + "\n");
}

}  // namespace
