#include "platform/colour_plan.h"

namespace colour_plan {
namespace {

// The PC colours 0 to 7 (blue, green, red bits) in the terminal's numbering
// (red, green, blue bits).
constexpr short terminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int brightColours = 8;
constexpr int backgrounds = 8;
// Light grey on black: with one pair too few, the combination left out.
constexpr int lightGreyOnBlack = 7;

int foregroundOf(std::uint8_t attribute) { return attribute & 0x0F; }
int backgroundOf(std::uint8_t attribute) { return (attribute >> 4) & 0x07; }
bool blinks(std::uint8_t attribute) { return (attribute & 0x80) != 0; }

ColourPlan monochromePlan() {
    ColourPlan plan;
    for (int attribute = 0; attribute < 256; ++attribute) {
        const auto byte = static_cast<std::uint8_t>(attribute);
        CellStyle& style = plan.styles[static_cast<std::size_t>(attribute)];
        style.bold = foregroundOf(byte) >= brightColours;
        // A dark letter on a light background: the terminal's own colours swapped.
        style.reverse = backgroundOf(byte) != 0 && (foregroundOf(byte) & 0x07) == 0;
        style.blink = blinks(byte);
    }
    return plan;
}

}  // namespace

ColourPlan planColours(int colours, int pairs) {
    // Pair 0 stays the terminal's default colours.
    const int usablePairs = pairs - 1;
    const bool sixteen = colours >= 16 && usablePairs >= 16 * backgrounds - 1;
    const int foregrounds = sixteen ? 16 : 8;
    const int combinations = foregrounds * backgrounds;
    if (colours < 8 || usablePairs < combinations - 1) {
        return monochromePlan();
    }
    ColourPlan plan;
    plan.palette = sixteen ? Palette::sixteenColours : Palette::eightColours;
    // Every combination of colours gets a pair of its own. With one pair too
    // few (8 colours and 64 pairs, as xterm and the Linux console have),
    // light grey on black is shown as black on light grey, reversed.
    const bool oneShort = usablePairs == combinations - 1;
    const int reversedCombination = lightGreyOnBlack * foregrounds;  // black on light grey
    auto pairOf = [&](int combination) {
        if (oneShort && combination == lightGreyOnBlack) {
            combination = reversedCombination;
        }
        return static_cast<short>(oneShort && combination > lightGreyOnBlack ? combination : combination + 1);
    };
    for (int background = 0; background < backgrounds; ++background) {
        for (int foreground = 0; foreground < foregrounds; ++foreground) {
            const int combination = background * foregrounds + foreground;
            if (oneShort && combination == lightGreyOnBlack) {
                continue;
            }
            const int colour = terminalColour[foreground % 8] + (foreground >= brightColours ? 8 : 0);
            plan.pairs.push_back(PairDefinition{pairOf(combination), static_cast<short>(colour),
                                                terminalColour[background]});
        }
    }
    for (int attribute = 0; attribute < 256; ++attribute) {
        const auto byte = static_cast<std::uint8_t>(attribute);
        int foreground = foregroundOf(byte);
        CellStyle& style = plan.styles[static_cast<std::size_t>(attribute)];
        if (!sixteen && foreground >= brightColours) {
            style.bold = true;
            foreground -= brightColours;
        }
        style.blink = blinks(byte);
        const int combination = backgroundOf(byte) * foregrounds + foreground;
        style.reverse = oneShort && combination == lightGreyOnBlack;
        style.pair = pairOf(combination);
    }
    return plan;
}

}  // namespace colour_plan
