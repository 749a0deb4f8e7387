#pragma once

#include "console/printer_port.h"
#include "platform/printer_notes.h"
#include "platform/printer_target.h"
#include "platform/wait_listener.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// What each system gives the printer target tests that both share: its
// folders, its printer command (the receiving program) and its locks. Each
// side's printer_fixture.cpp defines it.
namespace printer_fixture {

// A first byte waits for the command to start, which takes a good part of a
// second under wine.
extern const std::chrono::milliseconds commandTimeout;
// Whether a command's standard input keeps bytes the command has not read
// (a pipe of the system's size), or takes a byte only as the command reads it.
extern const bool inputHoldsUnreadBytes;
// More bytes than a command's standard input holds unread.
extern const std::size_t moreThanTheInputHolds;
// Whether the process number in the notes is the receiving program's own
// (the shell became it), or the shell's.
extern const bool commandPidIsTheReceivers;
// The system's error for a path in a folder that does not exist.
extern const int missingFolderError;

// A new empty folder for one test.
std::filesystem::path newFolder();

// The path as PAYBACK_PRINTER names it, in UTF-8.
std::string setting(const std::filesystem::path& path);

// The command line, in UTF-8 and without the "|", of the receiving program
// that does these steps in their order:
//   out=PATH    what is read from now on is appended to PATH
//   read=N      reads N bytes; read=all reads to the end
//   sleep=MS    waits MS milliseconds
//   err=TEXT    writes TEXT (a word) and a line end to standard error
//   pid=PATH    writes its process number and a line end to PATH
//   exit=N      ends with status N
// and otherwise ends with status 0. What it does not read is thrown away.
std::string receiver(const std::vector<std::string>& steps);

// The process number that a receiver wrote, once it has written it; 0 when
// it never did.
long long pidIn(const std::filesystem::path& path);
bool processRunning(long long pid);
void endProcess(long long pid);

// The file at `path` opened by another user of it, created when missing.
class OtherUser {
public:
    explicit OtherUser(const std::filesystem::path& path);
    ~OtherUser();
    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;

    bool opened() const;
    // Takes the file's exclusive lock, waiting for it when `wait`; true
    // when it holds it.
    bool lock(bool wait);

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

}  // namespace printer_fixture

// A wait that hears a break after a number of its rounds, and counts the
// pictures it was asked to show.
class ListeningWait final : public WaitListener {
public:
    explicit ListeningWait(int breakAfter = 3) : roundsBeforeBreak(breakAfter) {}
    void showPicture() override { ++pictures; }
    bool breakRequested() override { return ++rounds > roundsBeforeBreak; }
    PrinterWait wait() { return PrinterWait(this, nullptr); }

    int roundsBeforeBreak;
    int rounds = 0;
    int pictures = 0;
};
