/*
 * Turns CSV records into buildings or into refusals that name the line and field at fault. The
 * field count is checked before any value is read, and reading stops at the first bad value, so a
 * row yields one refusal at most. refusalLine then makes the message from it.
 */
#include "lote/building_rows.h"

#include "chart/utf8_text.h"
#include "lote/value_field.h"

namespace {

// A field's text in a message: the start of it, when it is long, and a '?'
// for each control character, so that the message stays one line and
// nothing in the file can steer the terminal it is shown on.
constexpr std::size_t shownTextLength = 60;

std::string shown(const std::string& text) {
    std::string start = text;
    if (text.size() > shownTextLength) {
        start = chart::utf8Prefix(text, shownTextLength) + "…";
    }
    // The cast matters where char is signed: the bytes of accented letters would be negative and
    // turn into '?'.
    for (char& c : start) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    return start;
}

}  // namespace

std::variant<BuildingRow, RowRefusal> readBuildingRow(const CsvRecord& record, char decimalMark) {
    const std::size_t count = record.fields.size();
    if (count < fieldsPerRow) {
        // Points at the first missing field: a row with 4 fields is refused at field 5, with no
        // text to show.
        return RowRefusal{record.line, count + 1, "",
                          "falta el campo: la fila tiene " + std::to_string(count) +
                              " y son 6 (el nombre y cinco valores)"};
    }
    if (count > fieldsPerRow) {
        return RowRefusal{record.line, fieldsPerRow + 1, record.fields[fieldsPerRow],
                          "sobra el campo: la fila tiene " + std::to_string(count) +
                              " y son 6 (el nombre y cinco valores)"};
    }
    BuildingRow row;
    row.line = record.line;
    row.name = record.fields[0];
    for (std::size_t i = 0; i < row.values.size(); ++i) {
        const std::string& field = record.fields[i + 1];
        ValueReading reading = readValueField(field, decimalMark);
        if (!reading.value) {
            // Fields count from 1 and the name is field 1, so values[0] comes from fields[1] and
            // is reported as field 2.
            return RowRefusal{record.line, i + 2, field, std::move(reading.problem)};
        }
        row.values[i] = *reading.value;
    }
    return row;
}

bool isHeaderRow(const CsvRecord& record, char decimalMark) {
    // With no value field the loop below would find no number and call the row a header.
    if (record.fields.size() < 2) {
        return false;
    }
    for (std::size_t i = 1; i < record.fields.size() && i < fieldsPerRow; ++i) {
        if (readValueField(record.fields[i], decimalMark).value) {
            return false;
        }
    }
    return true;
}

std::string refusalLine(const RowRefusal& refusal) {
    return "payback-lote: línea " + std::to_string(refusal.line) + ", campo " +
           std::to_string(refusal.field) + " («" + shown(refusal.text) + "»): " + refusal.problem;
}
