/*
 * Checks the standard streams without a console: missing handles are opened on NUL, text goes into
 * a pipe as UTF-8, a failed write is reported, and text survives the way to UTF-16 and back.
 */
#include "platform/windows/standard_streams.h"

#include "platform/windows/wide_text.h"

#include <gtest/gtest.h>

namespace {

TEST(StandardStreams, MissingHandlesAreOpenedOnNul) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    // A missing handle can show up as null or as INVALID_HANDLE_VALUE, so each stream tries one of
    // the two.
    ASSERT_TRUE(SetStdHandle(STD_INPUT_HANDLE, nullptr));
    ASSERT_TRUE(SetStdHandle(STD_OUTPUT_HANDLE, INVALID_HANDLE_VALUE));
    const bool opened = openMissingStandardStreams();
    const HANDLE newInput = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE newOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    // The old handles go back before the first ASSERT on the results, which could otherwise end
    // the test with the process's streams still swapped.
    SetStdHandle(STD_INPUT_HANDLE, input);
    SetStdHandle(STD_OUTPUT_HANDLE, output);
    ASSERT_TRUE(opened);
    ASSERT_NE(newInput, nullptr);
    ASSERT_NE(newInput, INVALID_HANDLE_VALUE);
    ASSERT_NE(newOutput, INVALID_HANDLE_VALUE);
    // NUL: no bytes to read, every byte taken.
    char byte = 0;
    // The 7 makes sure that the 0 expected below was written by ReadFile.
    DWORD count = 7;
    EXPECT_TRUE(ReadFile(newInput, &byte, 1, &count, nullptr));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(writeText(newOutput, "payback"));
    CloseHandle(newInput);
    CloseHandle(newOutput);
}

TEST(StandardStreams, TextIsUtf8OutsideAConsole) {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    ASSERT_TRUE(CreatePipe(&read, &write, nullptr, 0));
    const std::string text = "la \xC3\xBAltima pantalla: a\xC3\xB1o\n";
    EXPECT_FALSE(isConsole(write));
    // One thread writes and then reads, which works because this short text fits in the pipe's
    // buffer.
    EXPECT_TRUE(writeText(write, text));
    CloseHandle(write);
    char bytes[128];
    DWORD count = 0;
    ASSERT_TRUE(ReadFile(read, bytes, sizeof bytes, &count, nullptr));
    EXPECT_EQ(std::string(bytes, count), text);
    CloseHandle(read);
}

TEST(StandardStreams, AWriteThatFailsSaysSo) {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    ASSERT_TRUE(CreatePipe(&read, &write, nullptr, 0));
    // With its only reader gone the pipe refuses the write.
    CloseHandle(read);
    EXPECT_FALSE(writeText(write, "x"));
    // The error code must outlive writeText(), since the caller needs it for windowsErrorText().
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_FALSE(windowsErrorText(GetLastError()).empty());
    CloseHandle(write);
    EXPECT_FALSE(writeText(nullptr, "x"));
}

TEST(StandardStreams, Utf16AndUtf8RoundTrip) {
    const std::string utf8 = "C\xC3\xA1lculo \xE2\x95\x94\xE2\x95\x90";
    // Two bytes become 00E1h and three become 2554h, so 15 bytes turn into 10 UTF-16 units.
    EXPECT_EQ(wideFromUtf8(utf8), L"C\u00E1lculo \u2554\u2550");
    EXPECT_EQ(utf8FromWide(wideFromUtf8(utf8)), utf8);
    EXPECT_EQ(wideFromUtf8(""), L"");
}

}  // namespace
