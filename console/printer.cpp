#include "console/printer.h"

#include "console/number_text.h"

Printer::Printer(PrinterPort& port, RunControl& control) : port_(port), control_(control) {}

void Printer::writeText(TextView text, ProgramPosition position) {
    control_.enterStatement(position);
    lookForBreak(position);
    writeFitted(text, position);
}

void Printer::writeNumber(Working value, ProgramPosition position) {
    control_.enterStatement(position);
    lookForBreak(position);
    writeFitted(formatNumber(value), position);
}

void Printer::writeField(TextView picture, Working value, ProgramPosition position) {
    control_.enterStatement(position);
    lookForBreak(position);
    writeFitted(formatField(picture, value), position);
}

void Printer::endLine(ProgramPosition position) {
    control_.enterStatement(position);
    sendLineEnd(position);
}

void Printer::endReport(ProgramPosition position) {
    control_.enterStatement(position);
    sendHeld(position);
    reportStatus(port_.endReport(), position);
}

void Printer::sendHeldBytes() noexcept {
    try {
        ProgramPosition ignored{};
        sendHeldRun(ignored);
    } catch (...) {
        // The program is ending already, with its own report.
    }
}

// A break ends the program before the operation's bytes; the bytes of the
// line written before it go out first, as they would have a byte at a time,
// each wait for the printer ending at once.
void Printer::lookForBreak(ProgramPosition position) {
    if (control_.breakPending()) {
        sendHeld(position);
        control_.checkBreak();
    }
}

void Printer::writeFitted(TextView text, ProgramPosition position) {
    if (column_ + static_cast<int>(text.size()) > width) {
        endLine(position);
    }
    for (char byte : text) {
        hold(static_cast<std::uint8_t>(byte), position);
        ++column_;
        if (column_ == width) {
            sendLineEnd(position);
        }
    }
}

void Printer::hold(std::uint8_t byte, ProgramPosition position) {
    held_[heldCount_++] = byte;
    if (pieceCount_ > 0 && pieces_[pieceCount_ - 1].position == position) {
        pieces_[pieceCount_ - 1].end = heldCount_;
    } else {
        pieces_[pieceCount_++] = Piece{heldCount_, position};
    }
}

// Every printer line end: 0Dh 0Ah, then the line goes out.
void Printer::sendLineEnd(ProgramPosition position) {
    hold('\r', position);
    hold('\n', position);
    column_ = 0;
    sendHeld(position);
}

void Printer::sendHeld(ProgramPosition position) {
    if (heldCount_ == 0) {
        return;
    }
    // Memory that runs out while the line goes out is reported at the
    // operation of its first byte.
    control_.enterStatement(pieces_[0].position);
    ProgramPosition failedAt{};
    const PrinterBytesSent sent = sendHeldRun(failedAt);
    control_.enterStatement(position);
    reportStatus(sent.status, failedAt);
}

PrinterBytesSent Printer::sendHeldRun(ProgramPosition& failedAt) {
    if (heldCount_ == 0) {
        return {};
    }
    // The line is gone from the printer's hands whatever happens to it.
    const std::size_t count = heldCount_;
    const std::size_t pieces = pieceCount_;
    heldCount_ = 0;
    pieceCount_ = 0;
    const PrinterBytesSent sent = port_.sendBytes({held_.data(), count});
    if (sent.status != 0) {
        std::size_t piece = 0;
        while (piece + 1 < pieces && pieces_[piece].end <= sent.taken) {
            ++piece;
        }
        failedAt = pieces_[piece].position;
    }
    return sent;
}

void Printer::reportStatus(std::uint8_t status, ProgramPosition position) {
    if (status == 0) {
        return;
    }
    // A wait for the printer ends early at a user break, the byte not taken:
    // the program ends by the break, not by the fault.
    control_.checkBreak();
    // Out of paper wins over an I/O error, which wins over a time-out.
    if (status & printer_status::outOfPaper) {
        control_.raiseRuntimeError(RunTimeError::printerOutOfPaper, position);
    }
    if (status & printer_status::ioError) {
        control_.raiseRuntimeError(RunTimeError::printerIoError, position);
    }
    if (status & printer_status::timeOut) {
        control_.raiseRuntimeError(RunTimeError::printerTimeOut, position);
    }
}
