#pragma once

#include <string>
#include <string_view>

// Where payback-pdf writes the PDF, opened before the drawing starts:
//
// - "-", or a name that is standard output's own file: standard output;
// - a character device or a FIFO: that device, written as it is;
// - an existing folder: a new file in it under the default name (a name
//   ending in "/" that is no folder is refused);
// - any other name: a new regular file. An existing file is never opened
//   for writing: the PDF is written to a hidden file beside the name and
//   linked into place at the end, under the first free numbered name
//   (numberedName) when the name is taken. Until then, and if anything
//   fails, the name is untouched and nothing is left behind.
class PdfOutput {
public:
    // Why the PDF cannot go where it was asked to; `refusedUse` is true
    // when the fault is the request's (a terminal), false for the system's.
    struct Refused {
        std::string reason;
        bool refusedUse = false;
    };

    // Throws Refused.
    PdfOutput(const std::string& requested, const std::string& defaultName);
    // Removes the hidden file unless the PDF was put in place.
    ~PdfOutput();
    PdfOutput(const PdfOutput&) = delete;
    PdfOutput& operator=(const PdfOutput&) = delete;

    // False once a write failed; failure() then says why.
    bool write(std::string_view bytes);

    // Puts a finished PDF in place; returns the name it was written under,
    // for the user. Throws Refused.
    std::string commit();

    // Why the last write failed, for the user.
    std::string failure() const;

private:
    void openNewFile(const std::string& wanted);
    void dropTemporary();

    int fd_ = -1;
    bool ownsFd_ = false;
    std::string shownPlace_;
    std::string wanted_;
    std::string temporary_;
    int writeError_ = 0;
};

// Ends the process on SIGINT, SIGTERM and SIGHUP with the hidden file of a
// PdfOutput removed first, as the signal would end it.
void removeTemporaryFileOnSignals();
