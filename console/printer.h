#pragma once

#include "console/output_device.h"
#include "console/printer_port.h"
#include "console/run_control.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The line printer: 80 columns, lines ended by 0Dh 0Ah, every byte's status
// looked at; a fault ends the program with its report at the position of the
// operation that wrote the byte not taken. The bytes of a line are held until
// its line end and then go to the port in one run, as a byte at a time would
// have gone: each operation still looks for a break before its bytes, the
// held bytes sent before the break ends the program, and what is held when
// the program ends otherwise (a fault elsewhere) is sent then.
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

    // At the program's end, whatever its cause: the held bytes of an
    // unfinished line are sent, a fault found then left unreported.
    void sendHeldBytes() noexcept;

private:
    // The bytes of one line, a line end included, and the operation each
    // byte came from.
    static constexpr std::size_t mostHeld = width + 2;
    struct Piece {
        std::size_t end;  // one past its last byte in `held_`
        ProgramPosition position;
    };

    void lookForBreak(ProgramPosition position);
    void writeFitted(TextView text, ProgramPosition position);
    void hold(std::uint8_t byte, ProgramPosition position);
    void sendLineEnd(ProgramPosition position);
    void sendHeld(ProgramPosition position);
    // Sends the held bytes; the bytes taken leave the line, and the byte not
    // taken, if any, is named by its status and its operation's position.
    PrinterBytesSent sendHeldRun(ProgramPosition& failedAt);
    void reportStatus(std::uint8_t status, ProgramPosition position);

    PrinterPort& port_;
    RunControl& control_;
    int column_ = 0;
    std::array<std::uint8_t, mostHeld> held_{};
    std::size_t heldCount_ = 0;
    std::array<Piece, mostHeld> pieces_{};
    std::size_t pieceCount_ = 0;
};
