#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The printer status returned after each byte, with the bits of the PC
// printer service that the program looks at.
namespace printer_status {
inline constexpr std::uint8_t timeOut = 0x01;
inline constexpr std::uint8_t ioError = 0x08;
inline constexpr std::uint8_t outOfPaper = 0x20;
}  // namespace printer_status

// How a run of bytes went: how many were taken before the first byte that
// was not, and that byte's status (0 when all were taken).
struct PrinterBytesSent {
    std::size_t taken = 0;
    std::uint8_t status = 0;
};

// Where printed bytes go: one byte per call, its status after it, or a run
// of bytes that stops at the first byte not taken.
//
// The statuses: 0 when the byte was taken; `timeOut` when the target took
// nothing for the whole time-out (the printer busy, another run's lock on a
// file, a command that does not read), or could not be opened or started;
// `outOfPaper` for a full disk; `ioError` for a failing write, a command that
// ended before it had read the report or ended in failure. Every wait of a
// port (for the target to take a byte, for its lock, for a command to end)
// hears the break: a break requested while it waits ends the wait at once,
// within one round of the wait, with the byte not taken and a non-zero
// status; the caller looks at the break before the status. Before a port
// waits for anything, its wait draws the current picture. A target that
// cannot be opened is tried again at the next byte. What went wrong, beyond
// the status, is kept for the notes told at the end.
//
// The ports of the terminal and the console throw nothing; a port may throw
// std::bad_alloc where it holds the report in memory.
class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    virtual std::uint8_t sendByte(std::uint8_t byte) = 0;
    // The same as a byte at a time; a port that can hand the target many
    // bytes in one write does so, with the same faults and waits.
    virtual PrinterBytesSent sendBytes(std::span<const std::uint8_t> bytes)
    {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (const std::uint8_t status = sendByte(bytes[i]); status != 0) {
                return {i, status};
            }
        }
        return {bytes.size(), 0};
    }
    // After the last byte of a printed report: the target is closed (a
    // command is waited for, without a time limit once it has read the whole
    // report, until it ends or a break comes) and its status is returned.
    virtual std::uint8_t endReport() { return 0; }
    // The program ends, by a break when `byBreak`: a report still under way
    // is cut there; a command taking it gets the end of its input and is
    // left to finish on what it has.
    // Called once, after the last screen and before the port is destroyed.
    virtual void endRun(bool byBreak) noexcept { (void)byBreak; }
};
