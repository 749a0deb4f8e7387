/*
 * Appends CSV text to a string the caller owns; numbers pass through the same quoting as text, and
 * a row's end resets the flag that decides whether a separator comes first.
 */
#include "lote/csv_output.h"

#include "console/number_text.h"

std::string numberText(Single value, char decimalMark) {
    std::string text = formatNumber(Working{value});
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    // A text of blanks alone has nothing to cut from, so it becomes empty.
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    for (char& c : text) {
        if (c == '.') {
            c = decimalMark;
        }
    }
    return text;
}

void CsvWriter::startField() {
    if (rowStarted_) {
        out_ += separator_;
    }
    rowStarted_ = true;
}

void CsvWriter::field(std::string_view text) {
    startField();
    if (text.find_first_of(std::string{separator_, '"', '\r', '\n'}) == std::string_view::npos) {
        out_ += text;
        return;
    }
    out_ += '"';
    for (char c : text) {
        if (c == '"') {
            // A quote inside is doubled: a"b becomes "a""b".
            out_ += '"';
        }
        out_ += c;
    }
    out_ += '"';
}

// With a comma as both separator and mark, 2.5 goes out quoted, as "2,5".
void CsvWriter::number(Single value) { field(numberText(value, decimalMark_)); }

void CsvWriter::endRow() {
    out_ += lineEnd_;
    rowStarted_ = false;
}
