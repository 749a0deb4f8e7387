#include "fuzz/fuzz_support.h"
#include "lote/building_rows.h"
#include "lote/csv_output.h"
#include "lote/csv_records.h"
#include "lote/lote_run.h"
#include "lote/value_field.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

bool onlyNumberCharacters(std::string_view field) {
    return field.find_first_not_of("0123456789+-.,EeDd") == std::string_view::npos;
}

}  // namespace

// Reads any bytes as payback-lote's CSV: the reading ends, the lines only go
// forward, every record written out again reads back the same, a value field
// is taken only when it has a number's characters, and the whole run says
// every refusal on its own line and ends with status 1 when it refused.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes =
        withoutByteOrderMark(std::string_view(reinterpret_cast<const char*>(data), size));
    const char separator = detectSeparator(bytes, fieldsPerRow);
    require(separator == ';' || separator == '\t' || separator == ',');

    CsvReader reader(bytes, separator);
    std::size_t lastLine = 0;
    std::size_t items = 0;
    while (auto item = reader.next()) {
        require(++items <= size);
        if (const auto* fault = std::get_if<CsvFault>(&*item)) {
            require(fault->line > lastLine && fault->field >= 1 && !fault->problem.empty());
            lastLine = fault->line;
            continue;
        }
        const CsvRecord& record = std::get<CsvRecord>(*item);
        require(record.line > lastLine && !record.fields.empty());
        lastLine = record.line;

        for (const std::string& field : record.fields) {
            for (char mark : {',', '.'}) {
                const ValueReading reading = readValueField(field, mark);
                require(reading.value.has_value() == reading.problem.empty());
                require(!reading.value || (onlyNumberCharacters(field) && field.size() <= 255));
            }
        }

        // A lone empty field would be written as an empty line, which is passed over.
        if (record.fields.size() == 1 && record.fields[0].empty()) {
            continue;
        }
        std::string written;
        CsvWriter writer(written, separator, '.', "\n");
        for (const std::string& field : record.fields) {
            writer.field(field);
        }
        writer.endRow();
        CsvReader again(written, separator);
        const auto reread = again.next();
        require(reread && std::holds_alternative<CsvRecord>(*reread));
        require(std::get<CsvRecord>(*reread).fields == record.fields);
        require(!again.next());
    }

    const LoteResult result =
        runLote(std::string_view(reinterpret_cast<const char*>(data), size), LoteOptions{});
    require(result.output.starts_with("edificio"));
    for (const std::string& line : result.errorLines) {
        require(line.starts_with("payback-lote: línea "));
        for (char c : line) {
            require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        }
    }
    require(result.errorLines.empty() || result.status == 1);
    return 0;
}
