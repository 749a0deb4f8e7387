#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace bench {

// What the bytes a program sends to a terminal do, to tell where they go.
enum class OutputKind {
    text,           // glyphs: printable ASCII and UTF-8
    cursorAddress,  // CSI ... H or f
    cursorStep,     // CR, LF, BS and the relative moves CSI A B C D E F G d
    colors,         // SGR: CSI ... m
    erase,          // CSI J, K, X, and the character deletes and inserts P, @
    scroll,         // scroll region, index, insert and delete lines
    modes,          // CSI ? ... h / l, CSI ... h / l (the cursor's visibility among them)
    charset,        // ESC ( and ESC ): terminfo's attribute reset ends with one
    other,          // any other control
};
constexpr std::size_t outputKinds = 9;
const char* nameOf(OutputKind kind);

struct OutputCensus {
    std::array<std::size_t, outputKinds> bytes{};
    std::array<std::size_t, outputKinds> pieces{};

    std::size_t total() const;
};

// Sorts a terminal byte stream into pieces: a whole escape sequence, one
// control byte, or a run of text.
OutputCensus takeCensus(std::string_view output);

}  // namespace bench
