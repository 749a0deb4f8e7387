#pragma once

#include "console/output_device.h"
#include "console/printer_port.h"
#include "console/run_control.h"

// The line printer: 80 columns, lines ended by 0Dh 0Ah, every byte sent by
// itself and its status looked at; a fault ends the program with its report.
class Printer final : public OutputDevice {
public:
    static constexpr int width = 80;

    Printer(PrinterPort& port, RunControl& control);

    void writeText(TextView text, ProgramPosition position) override;
    void writeNumber(Working value, ProgramPosition position) override;
    void writeField(TextView picture, Working value, ProgramPosition position) override;
    void endLine(ProgramPosition position) override;

    // After a printed report's last operation: the target is closed and a
    // fault found then is reported at that operation's position.
    void endReport(ProgramPosition position);

    int column() const { return column_; }

private:
    void writeFitted(TextView text, ProgramPosition position);
    void send(std::uint8_t byte, ProgramPosition position);
    void reportStatus(std::uint8_t status, ProgramPosition position);

    PrinterPort& port_;
    RunControl& control_;
    int column_ = 0;
};
