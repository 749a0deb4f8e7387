#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads the bytes that payback sends to its printer: code page 437 text in
// lines of at most 80 columns, each ended by CR LF. Every report starts with
// the top line of its header box, so a spool file that holds several reports
// is split there.
//
// The bytes may come in pieces of any size (a pipe gives them as they are
// printed); the first byte that cannot be printer output stops the reading,
// so that a wrong file is refused without being read to its end.

// One printed line: its code page 437 bytes, without the line end.
using PrinterLine = std::string;

// The lines of one report, top to bottom.
using PrintedReport = std::vector<PrinterLine>;

// One line as it is read, and whether it is the first of a report.
struct ReadLine {
    PrinterLine text;
    bool startsReport = false;
};

class PrinterLineReader {
public:
    static constexpr std::size_t printerWidth = 80;

    // Takes the next piece of the input. False once the input is known not
    // to be printer bytes; `problem()` then says why.
    bool feed(std::string_view bytes);

    // Ends the input. False if it was not printer bytes or held nothing at
    // all. A last line without its line end, as a report cut short leaves
    // it, is kept.
    bool finish();

    // The lines read since the last takeLines, in order. Taking them as
    // they come keeps only a piece's worth in memory, however long the
    // input.
    std::vector<ReadLine> takeLines();

    // The lines not yet taken, as reports, in order: all the reports read,
    // if takeLines was never called.
    std::vector<PrintedReport> reports() const;

    // Why the input is refused, in Spanish, for the user: empty until then.
    const std::string& problem() const { return problem_; }

private:
    static constexpr std::size_t longestLineLooked = 4096;

    bool refuse(std::string why);
    bool refuseWidth();
    void endLine();

    std::vector<ReadLine> lines_;
    bool anyLine_ = false;
    PrinterLine line_;
    std::size_t lineLength_ = 0;
    bool lineStarted_ = false;
    bool afterCarriageReturn_ = false;
    std::size_t lineNumber_ = 1;
    std::size_t bytesRead_ = 0;
    std::string problem_;
};
