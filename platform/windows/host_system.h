#pragma once

#include "platform/session_system.h"
#include "platform/windows/printer_wake.h"

// A session's primitives in a Windows console: the standard handles, the
// console's control events, and the devices met by the Console API (or by
// plain handles when the program does not run in a console of its own),
// with the printer target.
class HostSystem final : public SessionSystem {
public:
    HostSystem(int argc, wchar_t** argv) : argc_(argc), argv_(argv) {}

    BreakFlag& breakFlag() override;
    bool openStandardStreams() override;
    bool outputIsScreen() override;
    void reportTooBig(bool onScreen) override;
    void listenForBreak() override;
    void takeLocale() override {}
    std::vector<std::string> arguments() override;
    std::string helpText() override;
    std::optional<std::string> writeAnswer(const std::string& text) override;
    void note(const std::string& line) override;
    std::optional<std::string> environment(const char* name) override;
    std::optional<std::string> windowRefusal(bool) override { return std::nullopt; }
    SystemDevices makeDevices(const RunSettings& settings, WaitListener& listener, PrinterNotes& notes) override;
    bool waitForRoom(ScreenWindow& window, KeyWait& input) override;
    void holdForEnd() override {}
    void writePrinterNotes(const PrinterNotes& notes) override;
    void runOver() override;

private:
    // What wakes the printer's waits; the port keeps a pointer to it.
    PrinterWake printerWake_;
    int argc_;
    wchar_t** argv_;
};
