#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// One row of a CSV file: its fields, unquoted, and the line it starts on.
struct CsvRecord {
    std::size_t line = 0;
    std::vector<std::string> fields;
};

// A row that is not well-formed CSV: where, the field as far as it was read,
// and what is wrong, in Spanish.
struct CsvFault {
    std::size_t line = 0;
    std::size_t field = 0;  // counted from 1
    std::string text;
    std::string problem;
};

// The bytes without a UTF-8 byte order mark at their start.
std::string_view withoutByteOrderMark(std::string_view bytes);

// The separator of the file, found from its first row: of ';', tab and ','
// (counted outside quotes), the one that splits it into `fields` fields; else
// the first of them that it holds, in that order; ';' when it holds none.
char detectSeparator(std::string_view bytes, std::size_t fields);

// Whether the first row ends with CR LF.
bool firstLineEndsWithCarriageReturn(std::string_view bytes);

// Reads the rows of RFC 4180 CSV one by one: fields split by the separator,
// a field in double quotes may hold separators, line ends and doubled
// quotes; rows end with LF or CR LF, and empty lines are passed over. A row
// that is not well-formed gives its fault, and reading goes on at the next
// line.
class CsvReader {
public:
    CsvReader(std::string_view bytes, char separator) : bytes_(bytes), separator_(separator) {}

    std::optional<std::variant<CsvRecord, CsvFault>> next();

private:
    bool atEnd() const { return at_ >= bytes_.size(); }
    bool atLineEnd() const;
    void passLineEnd();
    void skipRestOfLine();
    CsvFault fault(std::size_t line, std::size_t field, std::string text, std::string problem);

    std::string_view bytes_;
    char separator_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
};
