#pragma once

#include <cstdint>

// The printer status returned after each byte, with the bits of the PC
// printer service that the program looks at.
namespace printer_status {
inline constexpr std::uint8_t timeOut = 0x01;
inline constexpr std::uint8_t ioError = 0x08;
inline constexpr std::uint8_t outOfPaper = 0x20;
}  // namespace printer_status

// Where printed bytes go: one byte per call, its status after it.
class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    virtual std::uint8_t sendByte(std::uint8_t byte) = 0;
    // After the last byte of a printed report: the target is closed (a
    // command is waited for) and its status is returned.
    virtual std::uint8_t endReport() { return 0; }
};
