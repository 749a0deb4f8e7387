#pragma once

#include "console/printer_port.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

// A printer port driven as the printer drives it, byte by byte, for the
// tests of the printer targets on both systems.

struct SendResult {
    std::size_t accepted;  // bytes taken before the first fault
    std::uint8_t status;   // that fault, or 0
};

inline SendResult sendAll(PrinterPort& port, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t status = port.sendByte(static_cast<std::uint8_t>(bytes[i]));
        if (status != 0) {
            return {i, status};
        }
    }
    return {bytes.size(), 0};
}

// The bytes sent as the printer sends its lines: runs of at most `run`
// bytes, each in one call.
inline SendResult sendInRuns(PrinterPort& port, std::string_view bytes, std::size_t run) {
    for (std::size_t start = 0; start < bytes.size(); start += run) {
        const std::string_view piece = bytes.substr(start, run);
        const PrinterBytesSent sent =
            port.sendBytes({reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()});
        if (sent.status != 0) {
            return {start + sent.taken, sent.status};
        }
        if (sent.taken != piece.size()) {
            return {start + sent.taken, 0xFF};  // a run cut short without a fault
        }
    }
    return {bytes.size(), 0};
}

// A report sent in full and closed: the first fault, at a byte or at its end.
inline std::uint8_t printReport(PrinterPort& port, std::string_view bytes) {
    const SendResult sent = sendAll(port, bytes);
    return sent.status != 0 ? sent.status : port.endReport();
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every byte value once, then a ruled corner and a line end.
inline std::string everyByteValue() {
    std::string bytes;
    for (int value = 0; value < 256; ++value) {
        bytes += static_cast<char>(value);
    }
    return bytes + "\xC9\xCD\xBB\r\n";
}
