#pragma once

// The colours the program shows, as PC colour numbers (bit 3 bright, then
// red, green, blue).

namespace e2e {

struct PcColours {
    int foreground;
    int background;
};
inline constexpr PcColours dialogueColours{15, 1};    // bright white on blue
inline constexpr PcColours errorReportColours{7, 0};  // light grey on black

}  // namespace e2e
