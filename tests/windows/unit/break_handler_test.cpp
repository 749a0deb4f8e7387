/*
 * Drives a ConsoleBreak with console control codes and checks what the program would see: the
 * BreakFlag it was built on and the event from breakEvent(). Most codes go straight into handle()
 * on the test's own thread. For the close events handle() holds on until markConsoleGivenBack() or
 * the end of a grace time, so one test runs it on a second thread. The last test installs the
 * handler and sends a real Ctrl+C.
 */
#include "platform/windows/console_break.h"

#include "own_console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

// A wait of 0 ms only polls; an event not set gives WAIT_TIMEOUT and so false.
bool signalled(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

TEST(ConsoleBreakHandler, CtrlBreakRequestsTheBreak) {
    BreakFlag flag;
    ConsoleBreak consoleBreak(flag);
    ASSERT_NE(consoleBreak.breakEvent(), nullptr);
    EXPECT_FALSE(signalled(consoleBreak.breakEvent()));
    EXPECT_TRUE(consoleBreak.handle(CTRL_BREAK_EVENT));
    EXPECT_TRUE(flag.requested());
    EXPECT_TRUE(signalled(consoleBreak.breakEvent()));
    // The event stays set for every wait that comes later.
    EXPECT_TRUE(signalled(consoleBreak.breakEvent()));
}

TEST(ConsoleBreakHandler, CtrlCIsTakenAndIsNoBreak) {
    BreakFlag flag;
    ConsoleBreak consoleBreak(flag);
    EXPECT_TRUE(consoleBreak.handle(CTRL_C_EVENT));
    EXPECT_FALSE(flag.requested());
    EXPECT_FALSE(signalled(consoleBreak.breakEvent()));
}

TEST(ConsoleBreakHandler, UnknownEventsAreLeftToTheNextHandler) {
    BreakFlag flag;
    ConsoleBreak consoleBreak(flag);
    EXPECT_FALSE(consoleBreak.handle(99));
    EXPECT_FALSE(flag.requested());
}

TEST(ConsoleBreakHandler, CloseRequestsTheBreakAndWaitsForTheConsoleGivenBack) {
    // Each code gets a fresh flag and event, since an event still set from the round before would
    // end the wait below at once.
    for (const DWORD closing : {DWORD{CTRL_CLOSE_EVENT}, DWORD{CTRL_LOGOFF_EVENT}, DWORD{CTRL_SHUTDOWN_EVENT}}) {
        BreakFlag flag;
        ConsoleBreak consoleBreak(flag);
        std::future<BOOL> handled = std::async(std::launch::async, [&] { return consoleBreak.handle(closing); });
        // The program's flow sees the break while the handler still holds on.
        ASSERT_EQ(WaitForSingleObject(consoleBreak.breakEvent(), 10000), WAIT_OBJECT_0) << closing;
        EXPECT_TRUE(flag.requested());
        // A timeout here proves that handle() has not returned, so the break is raised before the
        // hold and not after it.
        EXPECT_EQ(handled.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout) << closing;
        consoleBreak.markConsoleGivenBack();
        ASSERT_EQ(handled.wait_for(std::chrono::seconds(10)), std::future_status::ready) << closing;
        EXPECT_TRUE(handled.get());
    }
}

TEST(ConsoleBreakHandler, CloseGoesOnWhenTheProgramNeverGivesTheConsoleBack) {
    BreakFlag flag;
    ConsoleBreak consoleBreak(flag);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(consoleBreak.handle(CTRL_CLOSE_EVENT));
    // The 50 ms allow for a timed wait that ends a little early. There is no upper bound, so a
    // slow machine does not fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - started, ConsoleBreak::closeGrace - std::chrono::milliseconds(50));
    EXPECT_TRUE(flag.requested());
}

TEST(ConsoleBreakHandler, InstalledHandlerIsTheConsolesUntilDestroyed) {
    // Group 0 below means every process on the console, so a shared console would pass the Ctrl+C
    // on to others too.
    if (runInOwnConsole()) return;
    BreakFlag flag;
    {
        ConsoleBreak consoleBreak(flag);
        consoleBreak.install();
        // Ctrl+C sent to this process's console group reaches the handler,
        // which drops it: the process goes on, without a break. (Without the
        // handler the default one would end the process.)
        ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
        // The system calls the handler on another thread, after GenerateConsoleCtrlEvent has
        // returned. Without the pause the flag could be read, and consoleBreak destroyed, before
        // the event arrives.
        Sleep(300);
        EXPECT_FALSE(flag.requested());
    }
}

}  // namespace
