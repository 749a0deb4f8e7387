/*
 * Checks the plan that maps the 256 PC text attributes to a terminal's colour pairs and style
 * flags. For each kind of terminal a plan is made, and seenIn turns each attribute's style back
 * into what a person would see. expectedFor works out the same from the attribute's bits alone,
 * without looking at the plan, and the two must agree. The plan may therefore number its pairs or
 * swap colours as it likes, as long as the picture is right.
 */
#include "platform/colour_plan.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>

namespace {

using colour_plan::CellStyle;
using colour_plan::ColourPlan;
using colour_plan::Palette;
using colour_plan::planColours;

// The terminal (curses) colour that shows a PC colour 0 to 7.
constexpr int ansiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// What a person sees in a cell: the colours after any swap, and bold.
struct Seen {
    int foreground = -1;  // -1: the terminal's own colours
    int background = -1;
    bool bold = false;
    bool reversed = false;  // the terminal's own colours swapped (monochrome)
    bool blink = false;
    // Compares all the fields, so a stray bold, blink or reversal fails a case just as a wrong
    // colour does.
    friend bool operator==(const Seen&, const Seen&) = default;
};

void PrintTo(const Seen& seen, std::ostream* out) {
    *out << "{fg " << seen.foreground << ", bg " << seen.background << (seen.bold ? ", bold" : "")
         << (seen.reversed ? ", reversed" : "") << (seen.blink ? ", blink" : "") << "}";
}

Seen seenIn(const ColourPlan& plan, int attribute) {
    const CellStyle& style = plan.styles[static_cast<std::size_t>(attribute)];
    Seen seen{.bold = style.bold, .blink = style.blink};
    // Pair 0 is the terminal's own and is not listed in plan.pairs. Its colours are unknown, so
    // they stay -1 and a reversal is recorded as a flag.
    if (style.pair == 0) {
        seen.reversed = style.reverse;
        return seen;
    }
    for (const auto& definition : plan.pairs) {
        if (definition.pair == style.pair) {
            // A reversed style shows its pair the other way round. Swapping here makes black on
            // grey reversed equal to grey on black.
            seen.foreground = style.reverse ? definition.background : definition.foreground;
            seen.background = style.reverse ? definition.foreground : definition.background;
            return seen;
        }
    }
    ADD_FAILURE() << "attribute " << attribute << " uses pair " << style.pair << ", which is not set up";
    return seen;
}

// What each palette must show for a PC attribute, worked out from the PC's
// colour numbers alone.
Seen expectedFor(Palette palette, int attribute) {
    // The low four bits are the foreground, the next three the background and the top one blink:
    // 0xCE is foreground 14 on background 4, blinking.
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    const bool blink = (attribute & 0x80) != 0;
    switch (palette) {
    case Palette::monochrome:
        // Without colours a cell is reversed only for a black or dark grey foreground on a
        // coloured background. 0x70 is reversed, while 0x1F, white on blue, is just bold.
        return Seen{.bold = foreground >= 8, .reversed = background != 0 && (foreground & 7) == 0, .blink = blink};
    case Palette::eightColours:
        // With eight colours, bold stands for the bright half: 0x1F gives foreground 7 in bold on
        // background 4.
        return Seen{.foreground = ansiOfPc[foreground & 7], .background = ansiOfPc[background],
                    .bold = foreground >= 8, .blink = blink};
    case Palette::sixteenColours:
        // Here the bright half has its own numbers 8 to 15, so bold stays off: foreground 14
        // becomes 3 + 8 = 11.
        return Seen{.foreground = ansiOfPc[foreground & 7] + (foreground & 8), .background = ansiOfPc[background],
                    .blink = blink};
    }
    return {};
}

struct PlanCase {
    const char* name;
    int colours;
    int pairs;
    Palette palette;
    std::size_t pairsSetUp;
};

void PrintTo(const PlanCase& planCase, std::ostream* out) { *out << planCase.name; }

class ColourPlanTest : public testing::TestWithParam<PlanCase> {};

TEST_P(ColourPlanTest, ShowsEveryAttributeInItsColours) {
    const PlanCase& planCase = GetParam();
    const ColourPlan plan = planColours(planCase.colours, planCase.pairs);
    // A wrong palette ends the test here, before it can fail again for each attribute.
    ASSERT_EQ(plan.palette, planCase.palette);
    EXPECT_EQ(plan.pairs.size(), planCase.pairsSetUp);

    // Every pair set up once, never pair 0, never beyond the terminal's pairs,
    // in the terminal's colours.
    std::set<short> numbers;
    for (const auto& definition : plan.pairs) {
        EXPECT_GT(definition.pair, 0);
        EXPECT_LT(definition.pair, planCase.pairs);
        EXPECT_TRUE(numbers.insert(definition.pair).second) << "pair " << definition.pair << " set up twice";
        EXPECT_GE(definition.foreground, 0);
        EXPECT_LT(definition.foreground, planCase.colours);
        EXPECT_GE(definition.background, 0);
        // The limit is 8 even with sixteen colours, because an attribute has only three bits for
        // the background.
        EXPECT_LT(definition.background, 8);
    }
    for (int attribute = 0; attribute < 256; ++attribute) {
        EXPECT_EQ(seenIn(plan, attribute), expectedFor(planCase.palette, attribute))
            << "attribute " << std::hex << attribute;
    }
}

// Eight colours need 8 x 8 = 64 combinations and sixteen need 16 x 8 = 128. Pair 0 cannot be set
// up, so 64 or 128 pairs leave one too few, and one combination must come from reversing another.
// With one pair less still, the plan falls back to the next simpler palette, as 127 and 63 show.
INSTANTIATE_TEST_SUITE_P(
    Terminals, ColourPlanTest,
    testing::Values(PlanCase{"Monochrome", 0, 0, Palette::monochrome, 0},
                    PlanCase{"TwoColours", 2, 64, Palette::monochrome, 0},
                    PlanCase{"EightColoursTooFewPairs", 8, 63, Palette::monochrome, 0},
                    // xterm and the Linux console: one pair short of 8 x 8.
                    PlanCase{"EightColours64Pairs", 8, 64, Palette::eightColours, 63},
                    PlanCase{"EightColours65Pairs", 8, 65, Palette::eightColours, 64},
                    PlanCase{"EightColours256Pairs", 8, 256, Palette::eightColours, 64},
                    PlanCase{"SixteenColours64Pairs", 16, 64, Palette::eightColours, 63},
                    PlanCase{"SixteenColours127Pairs", 16, 127, Palette::eightColours, 64},
                    PlanCase{"SixteenColours128Pairs", 16, 128, Palette::sixteenColours, 127},
                    PlanCase{"SixteenColours256Pairs", 16, 256, Palette::sixteenColours, 128},
                    PlanCase{"Colours88", 88, 7744, Palette::sixteenColours, 128},
                    PlanCase{"Colours256", 256, 65536, Palette::sixteenColours, 128},
                    PlanCase{"Colours256ShortPairs", 256, 32767, Palette::sixteenColours, 128}),
    [](const testing::TestParamInfo<PlanCase>& caseInfo) { return std::string(caseInfo.param.name); });

// The dialogue's own colours, spelled out: bright white on blue and the
// report's light grey on black.
TEST(ColourPlan, TheDialoguesColoursOnEightColoursAnd64Pairs) {
    const ColourPlan plan = planColours(8, 64);
    EXPECT_EQ(seenIn(plan, 0x1F), (Seen{.foreground = 7, .background = 4, .bold = true}));
    const CellStyle& greyOnBlack = plan.styles[0x07];
    // With 63 pairs, this is the combination that has none of its own: its pair is black on grey,
    // turned round.
    EXPECT_TRUE(greyOnBlack.reverse);
    EXPECT_EQ(seenIn(plan, 0x07), (Seen{.foreground = 7, .background = 0}));
}

TEST(ColourPlan, TheDialoguesColoursWithoutColours) {
    const ColourPlan plan = planColours(0, 0);
    // The fields not named keep their defaults, so these comparisons also require that no other
    // flag is set.
    EXPECT_EQ(plan.styles[0x1F], (CellStyle{.pair = 0, .bold = true}));
    EXPECT_EQ(plan.styles[0x07], (CellStyle{}));
    EXPECT_EQ(plan.styles[0x70], (CellStyle{.pair = 0, .reverse = true}));
    EXPECT_EQ(plan.styles[0x9F], (CellStyle{.pair = 0, .bold = true, .blink = true}));
}

}  // namespace
