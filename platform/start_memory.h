#pragma once

#include <cstddef>

// The memory a session needs beyond the program's code and libraries, with
// room to spare (a whole session peaks at about 4 MiB resident, nearly all
// of it the libraries). Asked for once at start with plain malloc, so that a
// shortage is found before anything that could only report it by throwing,
// which itself needs memory.
inline constexpr std::size_t startReserve = 1 << 20;

// Whether the start reserve can be had; it is touched, so that the pages are
// really there, then given back for the session to use.
bool startMemoryAvailable();

// Memory held back from the start on, and given back when the memory runs
// out later, so that the report of the shortage can still be written.
class ReportReserve {
public:
    static constexpr std::size_t size = 64 * 1024;

    ReportReserve();
    ~ReportReserve() { release(); }
    ReportReserve(const ReportReserve&) = delete;
    ReportReserve& operator=(const ReportReserve&) = delete;

    void release();

private:
    void* memory_;
};
