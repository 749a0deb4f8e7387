#include "console/printer.h"

#include "console/number_text.h"

Printer::Printer(PrinterPort& port, RunControl& control) : port_(port), control_(control) {}

void Printer::writeText(TextView text, ProgramPosition position) {
    control_.enterStatement(position);
    control_.checkBreak();
    writeFitted(text, position);
}

void Printer::writeNumber(Working value, ProgramPosition position) {
    control_.enterStatement(position);
    control_.checkBreak();
    writeFitted(formatNumber(value), position);
}

void Printer::writeField(TextView picture, Working value, ProgramPosition position) {
    control_.enterStatement(position);
    control_.checkBreak();
    writeFitted(formatField(picture, value), position);
}

void Printer::endLine(ProgramPosition position) {
    control_.enterStatement(position);
    send('\r', position);
    send('\n', position);
    column_ = 0;
}

void Printer::endReport(ProgramPosition position) {
    control_.enterStatement(position);
    reportStatus(port_.endReport(), position);
}

void Printer::writeFitted(TextView text, ProgramPosition position) {
    if (column_ + static_cast<int>(text.size()) > width) {
        endLine(position);
    }
    for (char byte : text) {
        send(static_cast<std::uint8_t>(byte), position);
        ++column_;
        if (column_ == width) {
            endLine(position);
        }
    }
}

void Printer::send(std::uint8_t byte, ProgramPosition position) {
    reportStatus(port_.sendByte(byte), position);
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
