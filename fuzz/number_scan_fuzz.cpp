/*
 * Scans numbers out of a line built from arbitrary bytes until a scan stops advancing, and checks
 * each result's range and where the read position ends up.
 */
#include "console/number_scan.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool startsWithRadix(const InputLine& line) {
    const std::size_t first = line.characters.find_first_not_of(' ', line.readPosition);
    return first != Text::npos && line.characters[first] == '&';
}

} // namespace

// Reads item after item, as many as the line holds, and checks each reading
// against a second reading from the same place.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputLine line = typedLineFrom(data, size);
    while (true) {
        const std::size_t start = line.readPosition;
        const bool radix = startsWithRadix(line);
        // Copied before the scan below moves the read position, so both scans start from the same
        // state and any difference comes from the scanner.
        InputLine again = line;

        const Working value = scanNumber(line);
        require(line.readPosition >= start);
        require(line.readPosition <= line.characters.size());
        require(value.isFinite());
        if (radix) {
            require(value.isWhole() && value >= -32768 && value <= 32767);
        }

        const Working repeated = scanNumber(again);
        require(again.readPosition == line.readPosition);
        require(repeated == value || (repeated.isNaN() && value.isNaN()));

        // A scan that consumes nothing would repeat forever. Otherwise the position grows each
        // round and is bounded by the line's length, so the loop ends.
        if (line.readPosition == start) {
            break;
        }
    }
    return 0;
}
