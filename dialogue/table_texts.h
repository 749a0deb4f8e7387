#pragma once

#include "console/text.h"
#include "dialogue/ruled_line.h"

#include <array>

// The results table, in code page 437: single frame DA C4 BF / B3 / C3 B4 / C0 D9.
namespace table_texts {

inline constexpr RuledLine<6, 49> headTop{'\xDA', '\xC4', '\xBF'};
inline constexpr RuledLine<6, 49> headRule{'\xC3', '\xC4', '\xB4'};
inline constexpr RuledLine<6, 49> footRule{'\xC0', '\xC4', '\xD9'};

inline constexpr std::array<TextView, 4> head{
    headTop.text(),
    "      \xB3  A\xA4o         Costo de la      Costo de ahorro   \xB3",
    "      \xB3              Instalaci\xA2n                        \xB3",
    headRule.text(),
};
inline constexpr TextView foot = footRule.text();

// The three cells of a row, in the order they are written.
inline constexpr TextView yearPicture = "      \xB3  ###    ";
inline constexpr TextView grownCostPicture = "      #######    ";
inline constexpr TextView savingPicture = "       #######         \xB3";

}  // namespace table_texts

static_assert(table_texts::head[0].size() == 57 && table_texts::head[1].size() == 57 &&
              table_texts::foot.size() == 57);
static_assert(table_texts::yearPicture.size() + table_texts::grownCostPicture.size() +
                  table_texts::savingPicture.size() ==
              57);
