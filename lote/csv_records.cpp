/*
 * Works out the form of a CSV text from its first row, then splits the text into records in one
 * forward pass. The separator has to be known before a CsvReader is made. Each call of next()
 * carries on from the byte and line where the last one stopped, and gives a record, a fault, or
 * nothing once the input is used up. Line ends inside quotes count as field text in the scans of
 * the first row as well as in the reader.
 */
#include "lote/csv_records.h"

#include <array>

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr char quote = '"';
constexpr std::array<char, 3> separators{';', '\t', ','};

}  // namespace

std::string_view withoutByteOrderMark(std::string_view bytes) {
    if (bytes.substr(0, byteOrderMark.size()) == byteOrderMark) {
        bytes.remove_prefix(byteOrderMark.size());
    }
    return bytes;
}

char detectSeparator(std::string_view bytes, std::size_t fields) {
    std::array<std::size_t, separators.size()> counts{};
    bool quoted = false;
    for (char byte : bytes) {
        if (byte == quote) {
            quoted = !quoted;  // a doubled quote inside quotes toggles twice
        } else if (!quoted && byte == '\n') {
            break;
        } else if (!quoted) {
            for (std::size_t i = 0; i < separators.size(); ++i) {
                counts[i] += byte == separators[i] ? 1 : 0;
            }
        }
    }
    // A row of n fields holds n - 1 separators: for four fields, x;1,5;2;3 has three semicolons
    // and one comma, so the semicolon is taken.
    for (std::size_t i = 0; i < separators.size(); ++i) {
        if (counts[i] + 1 == fields) {
            return separators[i];
        }
    }
    for (std::size_t i = 0; i < separators.size(); ++i) {
        if (counts[i] > 0) {
            return separators[i];
        }
    }
    return separators[0];
}

// Input without an unquoted LF gives false.
bool firstLineEndsWithCarriageReturn(std::string_view bytes) {
    bool quoted = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == quote) {
            quoted = !quoted;
        } else if (!quoted && bytes[i] == '\n') {
            return i > 0 && bytes[i - 1] == '\r';
        }
    }
    return false;
}

// Reads the current byte, so callers check atEnd() first. A CR without an LF after it is ordinary
// field text.
bool CsvReader::atLineEnd() const {
    return bytes_[at_] == '\n' || (bytes_[at_] == '\r' && at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '\n');
}

// Call only when atLineEnd() holds: a CR here then means a two-byte line end.
void CsvReader::passLineEnd() {
    at_ += bytes_[at_] == '\r' ? 2 : 1;
    ++line_;
}

// Stops at the next LF whether or not it stands in quotes, so one bad row cannot swallow the rows
// below it.
void CsvReader::skipRestOfLine() {
    while (!atEnd() && bytes_[at_] != '\n') {
        ++at_;
    }
    if (!atEnd()) {
        ++at_;
        ++line_;
    }
}

// The line is passed in because skipping moves line_ on to the next row.
CsvFault CsvReader::fault(std::size_t line, std::size_t field, std::string text, std::string problem) {
    skipRestOfLine();
    return CsvFault{line, field, std::move(text), std::move(problem)};
}

std::optional<std::variant<CsvRecord, CsvFault>> CsvReader::next() {
    while (!atEnd() && atLineEnd()) {
        passLineEnd();
    }
    if (atEnd()) {
        return std::nullopt;
    }
    CsvRecord record;
    record.line = line_;
    // One field per turn. A separator just before the end of input leads to one more turn, so "a;"
    // gives two fields, the second empty.
    for (;;) {
        std::string field;
        const std::size_t fieldNumber = record.fields.size() + 1;
        if (!atEnd() && bytes_[at_] == quote) {
            const std::size_t openedAt = at_;
            const std::size_t openedLine = line_;
            ++at_;
            for (;;) {
                if (atEnd()) {
                    // Only the line of the opening quote is given up: the
                    // rows after it are read again as rows.
                    at_ = openedAt;
                    line_ = openedLine;
                    // The text shown is cut at the first line break, since an unclosed quote has
                    // gathered everything up to the end of input.
                    return fault(record.line, fieldNumber, field.substr(0, field.find_first_of("\r\n")),
                                 "las comillas no se cierran");
                }
                const char byte = bytes_[at_++];
                if (byte == quote) {
                    if (!atEnd() && bytes_[at_] == quote) {
                        field += quote;
                        ++at_;
                        continue;
                    }
                    break;
                }
                // Line ends within quotes still count, so that later records carry their right
                // line numbers.
                if (byte == '\n') {
                    ++line_;
                }
                field += byte;
            }
            // After the closing quote only a separator, a line end or the end of input may follow.
            if (!atEnd() && bytes_[at_] != separator_ && !atLineEnd()) {
                return fault(record.line, fieldNumber, field, "hay texto después de las comillas de cierre");
            }
        } else {
            while (!atEnd() && bytes_[at_] != separator_ && !atLineEnd()) {
                if (bytes_[at_] == quote) {
                    return fault(record.line, fieldNumber, field,
                                 "hay comillas dentro de un campo que no empieza con ellas");
                }
                field += bytes_[at_++];
            }
        }
        record.fields.push_back(std::move(field));
        if (atEnd()) {
            return record;
        }
        if (atLineEnd()) {
            passLineEnd();
            return record;
        }
        ++at_;  // the separator
    }
}
