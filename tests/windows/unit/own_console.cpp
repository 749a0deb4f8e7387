// The pseudoconsole calls are declared for Windows 10 1809 and later.
#define NTDDI_VERSION 0x0A000006
// Both macros must come before the first header that brings in windows.h, which reads them to
// choose its declarations.
#define _WIN32_WINNT 0x0A00

#include "own_console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

namespace {

// Marks the child process. Its presence alone is tested, not its value.
constexpr const wchar_t* childMark = L"PAYBACK_TEST_OWN_CONSOLE";
constexpr DWORD childTimeoutMilliseconds = 60000;

// Widens char by char, which is right for ASCII; that is enough for test names, which are C++
// identifiers.
std::wstring wideOf(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::wstring ownPath() {
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    return std::wstring(path.data(), length);
}

}  // namespace

// True means that the parent has run the child and recorded its result, so the caller must return.
bool runInOwnConsole() {
    if (_wgetenv(childMark) != nullptr) {
        return false;
    }
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // Suite and name together select the current test alone.
    const std::wstring filter = wideOf(std::string(test->test_suite_name()) + "." + test->name());

    HANDLE inputRead = nullptr;
    HANDLE inputWrite = nullptr;
    HANDLE outputRead = nullptr;
    HANDLE outputWrite = nullptr;
    EXPECT_TRUE(CreatePipe(&inputRead, &inputWrite, nullptr, 0));
    EXPECT_TRUE(CreatePipe(&outputRead, &outputWrite, nullptr, 0));
    HPCON console = nullptr;
    const HRESULT made = CreatePseudoConsole(COORD{100, 30}, inputRead, outputWrite, 0, &console);
    EXPECT_EQ(made, S_OK);
    if (made != S_OK) {
        return true;
    }
    // The child's screen output must be read, or it stops.
    std::string childOutput;
    // Reading starts before the child does. Only this thread touches childOutput until the join.
    std::thread drain([&] {
        char bytes[4096];
        DWORD count = 0;
        while (ReadFile(outputRead, bytes, sizeof bytes, &count, nullptr) && count > 0) {
            childOutput.append(bytes, count);
        }
    });

    SIZE_T size = 0;
    // This call is meant to fail: it reports the size needed, and the second one fills the memory.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<unsigned char> listMemory(size);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listMemory.data());
    InitializeProcThreadAttributeList(attributes, 1, 0, &size);
    // This attribute takes the console handle itself as its value, not a pointer to it.
    UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console, sizeof console, nullptr,
                              nullptr);
    STARTUPINFOEXW startup{};
    // The size must be that of the extended structure, matching EXTENDED_STARTUPINFO_PRESENT.
    startup.StartupInfo.cb = sizeof startup;
    startup.lpAttributeList = attributes;
    PROCESS_INFORMATION child{};
    // The child's report, to tell that it ran the test and passed it.
    wchar_t folder[MAX_PATH + 1];
    wchar_t reportPath[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, folder);
    // With 0 as its number the call also creates the file, empty, so a child that never reports
    // leaves an empty report.
    GetTempFileNameW(folder, L"pbt", 0, reportPath);
    std::wstring commandLine =
        L"\"" + ownPath() + L"\" --gtest_filter=" + filter + L" --gtest_output=xml:" + reportPath;
    SetEnvironmentVariableW(childMark, L"1");
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                                        EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &startup.StartupInfo, &child);
    // Cleared at once, or the parent's next test would take itself for the child.
    SetEnvironmentVariableW(childMark, nullptr);
    EXPECT_TRUE(started);
    DWORD status = 255;
    if (started) {
        EXPECT_EQ(WaitForSingleObject(child.hProcess, childTimeoutMilliseconds), WAIT_OBJECT_0);
        GetExitCodeProcess(child.hProcess, &status);
        CloseHandle(child.hProcess);
        CloseHandle(child.hThread);
    }
    DeleteProcThreadAttributeList(attributes);
    // The drain must still be reading while the console closes. Once this and the parent's write
    // end are closed, ReadFile fails and the thread ends; joining earlier would hang.
    ClosePseudoConsole(console);
    CloseHandle(outputWrite);
    drain.join();
    CloseHandle(outputRead);
    CloseHandle(inputRead);
    CloseHandle(inputWrite);
    EXPECT_EQ(status, 0u) << "the test in its own console failed; it wrote:\n" << childOutput;
    std::string report;
    if (FILE* file = _wfopen(reportPath, L"rb")) {
        char bytes[4096];
        std::size_t count = 0;
        while ((count = std::fread(bytes, 1, sizeof bytes, file)) > 0) {
            report.append(bytes, count);
        }
        std::fclose(file);
    }
    DeleteFileW(reportPath);
    // Exit status 0 is not proof enough, since a filter that matches no test can end with 0 too.
    EXPECT_NE(report.find("tests=\"1\" failures=\"0\""), std::string::npos)
        << "the child ran no such test, or failed it:\n" << report;
    return true;
}
