#include "console/text_scan.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>


// Reads text after text until the line is used up, checking that each text is
// a run of the line's own bytes inside the part that was read past.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputLine line = typedLineFrom(data, size);
    while (true) {
        const std::size_t start = line.readPosition;
        InputLine again = line;

        const Text text = scanText(line);
        require(line.readPosition >= start);
        require(line.readPosition <= line.characters.size());
        require(text.size() <= InputLine::capacity);

        const std::size_t first = line.characters.find_first_not_of(' ', start);
        if (first == Text::npos) {
            require(text.empty());
            require(line.atEnd());
        } else {
            const bool quoted = line.characters[first] == '"';
            const std::size_t textStart = quoted ? first + 1 : first;
            require(textStart + text.size() <= line.readPosition);
            require(line.characters.compare(textStart, text.size(), text) == 0);
            require(text.find(quoted ? '"' : ',') == Text::npos);
        }

        const Text repeated = scanText(again);
        require(repeated == text && again.readPosition == line.readPosition);

        if (line.atEnd() || line.readPosition == start) {
            break;
        }
    }
    return 0;
}
