#pragma once

#include "console/text.h"

#include <array>

// The texts of the calculation cycle, in code page 437.
namespace screen_texts {

inline Text ruledLine(char left, char rule, int ruleLength, char right) {
    Text line(1, left);
    line.append(static_cast<std::size_t>(ruleLength), rule).push_back(right);
    return line;
}

// Double frame: C9 CD BB / BA / C8 CD BC.
inline const std::array<Text, 6> titleBox{
    ruledLine('\xC9', '\xCD', 77, '\xBB'),
    "\xBA                                  - B I X O L -                              \xBA",
    "\xBA                       C\xA0lculo del tiempo de amortizaci\xA2n                    \xBA",
    "\xBA                                 Versi\xA2n  3.1/94                             \xBA",
    "\xBA                     Realizado por el Arq. Telmo Quirandolo                  \xBA",
    ruledLine('\xC8', '\xCD', 77, '\xBC'),
};

inline const Text indent(10, ' ');
inline const std::array<Text, 5> reportHeaderBox{
    indent + ruledLine('\xC9', '\xCD', 44, '\xBB'),
    indent + "\xBA              - B I X O L -                 \xBA",
    indent + "\xBA    C\xA0lculo del tiempo de amortizaci\xA2n      \xBA",
    indent + "\xBA              Versi\xA2n 1.0/89                \xBA",
    indent + ruledLine('\xC8', '\xCD', 44, '\xBC'),
};

// The five prompts, which also label the values on the printed report.
inline const Text installationCostPrompt = "     COSTO DE LA INSTALACION........................(U$S)..";
inline const Text capitalRatePrompt = "     RENTA DEL CAPITAL..............................( % )..";
inline const Text fuelCostWithoutPrompt = "     COSTO DEL COMBUSTIBLE SIN MEDIDAS DE AHORRO....(U$S)..";
inline const Text fuelCostWithPrompt = "     COSTO DEL COMBUSTIBLE CON MEDIDAS DE AHORRO....(U$S)..";
inline const Text fuelGrowthPrompt = "     TASA DE INCREMENTO DEL COMBUSTIBLE.............( % )..";

inline const Text confirmationQuestion = " Los valores ingresados son correctos [S/N]:";
inline const Text printOfferQuestion = " Desea imprimir estos resultados [S/N]:";
inline const Text continueOfferQuestion = " Desea seguir calculando         [S/N]:";

// The two rates are echoed on the printed report as whole percentages.
inline const Text percentagePicture = "###";

}  // namespace screen_texts
