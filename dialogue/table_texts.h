#pragma once

#include "console/text.h"

#include <array>

// The results table, in code page 437: single frame DA C4 BF / B3 / C3 B4 / C0 D9.
namespace table_texts {

inline Text frameRule(char left, char right) {
    Text line(6, ' ');
    line.append(1, left).append(49, '\xC4').push_back(right);
    return line;
}

inline const std::array<Text, 4> head{
    frameRule('\xDA', '\xBF'),
    "      \xB3  A\xA4o         Costo de la      Costo de ahorro   \xB3",
    "      \xB3              Instalaci\xA2n                        \xB3",
    frameRule('\xC3', '\xB4'),
};
inline const Text foot = frameRule('\xC0', '\xD9');

// The three cells of a row, in the order they are written.
inline const Text yearPicture = "      \xB3  ###    ";
inline const Text grownCostPicture = "      #######    ";
inline const Text savingPicture = "       #######         \xB3";

}  // namespace table_texts
