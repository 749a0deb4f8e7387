#pragma once

#include <array>
#include <cstdint>
#include <vector>

// How the 256 PC attributes are shown on a terminal that offers `colours`
// colours and `pairs` colour pairs (pair 0, the terminal's default colours,
// counted but never used). Terminal colour numbers are the curses ones:
// 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white,
// 8 to 15 their bright forms.
namespace colour_plan {

enum class Palette {
    // No colours: bright as bold, a light background as reverse video.
    monochrome,
    // Eight colours: a bright foreground is its dark colour in bold.
    eightColours,
    // Sixteen colours: the bright foregrounds are colours of their own.
    sixteenColours,
};

// One colour pair to set up: its number and its two terminal colours.
struct PairDefinition {
    short pair = 0;
    short foreground = 0;
    short background = 0;
    friend bool operator==(const PairDefinition&, const PairDefinition&) = default;
};

// What a cell of one attribute is drawn with.
struct CellStyle {
    short pair = 0;  // 0 on the monochrome palette
    bool bold = false;
    bool reverse = false;
    bool blink = false;
    friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

struct ColourPlan {
    Palette palette = Palette::monochrome;
    std::vector<PairDefinition> pairs;
    std::array<CellStyle, 256> styles{};
};

ColourPlan planColours(int colours, int pairs);

}  // namespace colour_plan
