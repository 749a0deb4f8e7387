/*
 * Holds the fixed texts of the dialogue and of the report header as compile-time views. The frame
 * rules are built by RuledLine, and the lines between them are typed out to the same width. The
 * prompts serve twice, on the screen when a value is asked for and on paper as its label, so a
 * change to one shows in both places.
 */
#pragma once

#include "console/text.h"
#include "dialogue/ruled_line.h"

#include <array>

// The texts of the calculation cycle, in code page 437.
namespace screen_texts {

// Double frame: C9 CD BB / BA / C8 CD BC.
inline constexpr RuledLine<0, 77> titleTop{'\xC9', '\xCD', '\xBB'};
// The boxes hold views into these objects, not copies, so the objects need to last as long as the
// boxes do.
inline constexpr RuledLine<0, 77> titleBottom{'\xC8', '\xCD', '\xBC'};
// A hex escape swallows every hex digit after it: \xA2 followed by n is fine, but before a letter
// from a to f or a digit the literal would have to be split.
inline constexpr std::array<TextView, 6> titleBox{
    titleTop.text(),
    "\xBA                                  - B I X O L -                              \xBA",
    "\xBA                       C\xA0lculo del tiempo de amortizaci\xA2n                    \xBA",
    "\xBA                                 Versi\xA2n  3.1/94                             \xBA",
    "\xBA                     Realizado por el Arq. Telmo Quirandolo                  \xBA",
    titleBottom.text(),
};

inline constexpr RuledLine<10, 44> reportHeaderTop{'\xC9', '\xCD', '\xBB'};
inline constexpr RuledLine<10, 44> reportHeaderBottom{'\xC8', '\xCD', '\xBC'};
inline constexpr std::array<TextView, 5> reportHeaderBox{
    reportHeaderTop.text(),
    "          \xBA              - B I X O L -                 \xBA",
    "          \xBA    C\xA0lculo del tiempo de amortizaci\xA2n      \xBA",
    "          \xBA              Versi\xA2n 1.0/89                \xBA",
    reportHeaderBottom.text(),
};

// The five prompts, which also label the values on the printed report.
inline constexpr TextView installationCostPrompt = "     COSTO DE LA INSTALACION........................(U$S)..";
// The dots pad each prompt so that the unit, and whatever follows it, starts in the same column.
inline constexpr TextView capitalRatePrompt = "     RENTA DEL CAPITAL..............................( % )..";
inline constexpr TextView fuelCostWithoutPrompt = "     COSTO DEL COMBUSTIBLE SIN MEDIDAS DE AHORRO....(U$S)..";
inline constexpr TextView fuelCostWithPrompt = "     COSTO DEL COMBUSTIBLE CON MEDIDAS DE AHORRO....(U$S)..";
inline constexpr TextView fuelGrowthPrompt = "     TASA DE INCREMENTO DEL COMBUSTIBLE.............( % )..";

// Here N is the answer that acts, while the next two questions act on S.
inline constexpr TextView confirmationQuestion = " Los valores ingresados son correctos [S/N]:";
inline constexpr TextView printOfferQuestion = " Desea imprimir estos resultados [S/N]:";
// The extra blanks bring [S/N] to the same column as in the print question.
inline constexpr TextView continueOfferQuestion = " Desea seguir calculando         [S/N]:";

// The two rates are echoed on the printed report as whole percentages.
inline constexpr TextView percentagePicture = "###";

}  // namespace screen_texts

// The widths come from the rules: 0 + 77 + 2 corners is 79, and 10 + 44 + 2 is 56. Only one typed
// line of each box is checked, so count the others when editing them.
static_assert(screen_texts::titleBox[0].size() == 79 && screen_texts::titleBox[1].size() == 79);
static_assert(screen_texts::reportHeaderBox[0].size() == 56 && screen_texts::reportHeaderBox[2].size() == 56);
