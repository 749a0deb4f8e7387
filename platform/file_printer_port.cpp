#include "platform/file_printer_port.h"

#include "platform/printer_byte_send.h"

#include <utility>

FilePrinterPort::FilePrinterPort(std::string path, std::chrono::milliseconds timeout, PrinterWait wait,
                                 PrinterNotes& notes)
    : path_(std::move(path)), timeout_(timeout), wait_(wait), notes_(notes), file_(makePrinterFile())
{
}

FilePrinterPort::~FilePrinterPort() { file_->close(); }

std::uint8_t FilePrinterPort::sendByte(std::uint8_t byte) noexcept { return sendBytes({&byte, 1}).status; }

PrinterBytesSent FilePrinterPort::sendBytes(std::span<const std::uint8_t> bytes) noexcept
{
    if (!file_->isOpen()) {
        if (const std::uint8_t status = open(); status != 0) {
            return {0, status};
        }
    }
    const PrinterSendOutcome sent = sendPrinterBytes(*file_, bytes, timeout_, wait_);
    if (sent.status != 0 && !sent.broken) {
        notes_.trouble = sent.error != 0 ? PrinterNotes::Trouble::writeFailed : PrinterNotes::Trouble::nothingTaken;
        notes_.error = sent.error;
    }
    return {sent.taken, sent.status};
}

std::uint8_t FilePrinterPort::endReport() noexcept
{
    if (!file_->isOpen()) {
        return 0;
    }
    if (const std::uint8_t unread = waitUntilAllRead(); unread != 0) {
        file_->close();
        return unread;
    }
    if (const int error = file_->close(); error != 0) {
        notes_.trouble = PrinterNotes::Trouble::writeFailed;
        notes_.error = error;
        return printerStatusForWriteError(error);
    }
    ++notes_.reportsPrinted;
    return 0;
}

std::uint8_t FilePrinterPort::open() noexcept
{
    if (const int error = file_->open(path_); error != 0) {
        notes_.trouble = PrinterNotes::Trouble::cannotOpen;
        notes_.error = error;
        return printer_status::timeOut;
    }
    const std::uint8_t locked = lock();
    if (locked != 0) {
        file_->close();
    }
    return locked;
}

// The lock of another run is waited for like a printer that is busy. A
// break ends the wait, a time-out that is not reported.
std::uint8_t FilePrinterPort::lock() noexcept
{
    PrinterDeadline deadline(timeout_, nullptr);
    bool waiting = false;
    for (;;) {
        if (file_->tryLock() != PrinterFile::Lock::busy) {
            return 0;
        }
        if (!waiting) {
            waiting = true;
            wait_.aboutToWait();
        } else if (deadline.passed()) {
            notes_.trouble = PrinterNotes::Trouble::stillLocked;
            return printer_status::timeOut;
        }
        if (wait_.pause(deadline.left())) {
            return printer_status::timeOut;
        }
    }
}

// A reader is waited for until it has taken every byte: a time-out when it
// takes none for the time-out, an I/O error when it goes with bytes
// untaken. A break ends the wait, a time-out that is not reported.
std::uint8_t FilePrinterPort::waitUntilAllRead() noexcept
{
    if (!file_->handsToAReader()) {
        return 0;
    }
    const ReaderWaitOutcome waited = waitForPrinterReader(*file_, timeout_, wait_);
    switch (waited.end) {
    case ReaderWaitOutcome::End::readerGone:
        notes_.trouble = PrinterNotes::Trouble::readerLeft;
        notes_.untaken = waited.unread;
        return printer_status::ioError;
    case ReaderWaitOutcome::End::timedOut:
        notes_.trouble = PrinterNotes::Trouble::nothingTaken;
        return printer_status::timeOut;
    case ReaderWaitOutcome::End::broken:
        return printer_status::timeOut;
    case ReaderWaitOutcome::End::byRound:
        return waited.status;
    case ReaderWaitOutcome::End::allRead:
        break;
    }
    return 0;
}
