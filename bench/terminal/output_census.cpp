/*
 * Cuts a terminal byte stream from left to right into pieces and adds each piece's length and a
 * count of one to its kind. takeCensus finds where a piece ends, and kindOfCsi chooses the kind of
 * a complete CSI sequence, mainly by its last byte. Each byte lands in exactly one kind, so
 * total() equals the length of the stream. Nothing is carried from one call to the next, so a
 * sequence must not be split between two calls.
 */
#include "output_census.h"

#include <numeric>

namespace bench {
namespace {

bool isFinalByte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

OutputKind kindOfCsi(std::string_view parameters, char final) {
    // A leading ? or > marks a private sequence, in which m does not set colours; for the other
    // letters the final byte alone decides, so ?25l counts as a mode.
    const bool isPrivate = !parameters.empty() && (parameters[0] == '?' || parameters[0] == '>');
    switch (final) {
        case 'H':
        case 'f':
            return OutputKind::cursorAddress;
        case 'A':
        case 'B':
        case 'C':
        case 'D':
        case 'E':
        case 'F':
        case 'G':
        case 'd':
        case '`':
            return OutputKind::cursorStep;
        case 'm':
            return isPrivate ? OutputKind::other : OutputKind::colors;
        case 'J':
        case 'K':
        case 'X':
        case 'P':
        case '@':
            return OutputKind::erase;
        case 'r':
        case 'S':
        case 'T':
        case 'L':
        case 'M':
            return OutputKind::scroll;
        case 'h':
        case 'l':
            return OutputKind::modes;
        default:
            return OutputKind::other;
    }
}

}  // namespace

const char* nameOf(OutputKind kind) {
    switch (kind) {
        case OutputKind::text: return "glyphs";
        case OutputKind::cursorAddress: return "cursor addresses";
        case OutputKind::cursorStep: return "relative cursor moves";
        case OutputKind::colors: return "SGR colours";
        case OutputKind::erase: return "erases and deletes";
        case OutputKind::scroll: return "scrolls";
        case OutputKind::modes: return "modes";
        case OutputKind::charset: return "character set choices";
        case OutputKind::other: return "other controls";
    }
    return "?";
}

std::size_t OutputCensus::total() const { return std::accumulate(bytes.begin(), bytes.end(), std::size_t{0}); }

OutputCensus takeCensus(std::string_view output) {
    OutputCensus census;
    const auto count = [&census](OutputKind kind, std::size_t length) {
        // The enumerator's value is the index, so outputKinds must grow with the enum, or a new
        // kind would write past the arrays.
        census.bytes[static_cast<std::size_t>(kind)] += length;
        census.pieces[static_cast<std::size_t>(kind)] += 1;
    };
    std::size_t i = 0;
    while (i < output.size()) {
        // Where char is signed, the bytes of UTF-8 glyphs are negative and without this cast would
        // pass for controls below 0x20.
        const auto byte = static_cast<unsigned char>(output[i]);
        if (byte == 0x1B && i + 1 < output.size()) {
            const char introducer = output[i + 1];
            if (introducer == '[') {
                std::size_t end = i + 2;
                while (end < output.size() && !isFinalByte(static_cast<unsigned char>(output[end]))) ++end;
                if (end == output.size()) {
                    count(OutputKind::other, end - i);
                    break;
                }
                // For ESC [12;5H at i = 0, end is 6: the parameters are the four characters 12;5,
                // and seven bytes are counted.
                count(kindOfCsi(output.substr(i + 2, end - i - 2), output[end]), end + 1 - i);
                i = end + 1;
            } else if (introducer == 'M' || introducer == 'D') {
                count(OutputKind::scroll, 2);  // reverse index, index
                i += 2;
            } else if (introducer == '(' || introducer == ')') {
                count(OutputKind::charset, i + 3 <= output.size() ? 3 : output.size() - i);
                i += 3;
            } else {
                count(OutputKind::other, 2);
                i += 2;
            }
        } else if (byte == '\r' || byte == '\n' || byte == '\b') {
            count(OutputKind::cursorStep, 1);
            ++i;
        } else if (byte < 0x20 || byte == 0x7F) {
            count(OutputKind::other, 1);
            ++i;
        } else {
            std::size_t end = i;
            while (end < output.size()) {
                const auto next = static_cast<unsigned char>(output[end]);
                if (next < 0x20 || next == 0x7F) break;
                ++end;
            }
            // The length is in bytes, so a three-byte glyph adds three, while the whole run is one
            // piece.
            count(OutputKind::text, end - i);
            i = end;
        }
    }
    return census;
}

}  // namespace bench
