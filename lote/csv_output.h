#pragma once

#include "console/numeric_types.h"

#include <string>
#include <string_view>

// Writes CSV rows in the input's own form: its separator, its decimal mark
// and its line end; a field that holds the separator, a quote or a line end
// goes in double quotes.
class CsvWriter {
public:
    CsvWriter(std::string& out, char separator, char decimalMark, std::string_view lineEnd)
        : out_(out), separator_(separator), decimalMark_(decimalMark), lineEnd_(lineEnd) {}

    void field(std::string_view text);
    // The program's own text of the number, without its blanks, with the
    // file's decimal mark.
    void number(Single value);
    void endRow();

private:
    void startField();

    std::string& out_;
    char separator_;
    char decimalMark_;
    std::string_view lineEnd_;
    bool rowStarted_ = false;
};

// The text of a number as the program prints it, blanks trimmed, with this
// decimal mark.
std::string numberText(Single value, char decimalMark);
