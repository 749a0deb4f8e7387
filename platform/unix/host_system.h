#pragma once

#include "platform/session_system.h"
#include "platform/unix/printer_wake.h"

// A session's primitives on a Unix terminal: the standard descriptors, the
// signals, the locale, and the devices met by the terminal (or by plain
// streams when the standard output is no terminal), with the printer target.
class HostSystem final : public SessionSystem {
public:
    HostSystem(int argc, char** argv) : argc_(argc), argv_(argv) {}

    BreakFlag& breakFlag() override;
    bool openStandardStreams() override;
    bool outputIsScreen() override;
    void reportTooBig(bool onScreen) override;
    void listenForBreak() override;
    void takeLocale() override;
    std::vector<std::string> arguments() override;
    std::string helpText() override;
    std::optional<std::string> writeAnswer(const std::string& text) override;
    void note(const std::string& line) override;
    std::optional<std::string> environment(const char* name) override;
    std::optional<std::string> windowRefusal(bool outputIsScreen) override;
    SystemDevices makeDevices(const RunSettings& settings, WaitListener& listener, PrinterNotes& notes) override;
    bool waitForRoom(ScreenWindow& window, KeyWait& input) override;
    void holdForEnd() override;
    void writePrinterNotes(const PrinterNotes& notes) override;
    void runOver() override {}

private:
    // What wakes the printer's waits; the port keeps a pointer to it.
    PrinterWake printerWake_;
    int argc_;
    char** argv_;
};
