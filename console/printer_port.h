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
    // command is waited for) and its status is returned.
    virtual std::uint8_t endReport() { return 0; }
    // The program ends, by a break when `byBreak`: a report still under way
    // is cut there.
    virtual void endRun(bool byBreak) noexcept { (void)byBreak; }
};
