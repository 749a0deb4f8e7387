#pragma once

#include "console/text.h"

#include <array>
#include <cstddef>

// A frame line made at compile time: an indent of blanks, a corner, a run of
// one rule character, a corner. The program's texts are constants, so that
// nothing has to be allocated before the program starts.
template <std::size_t Indent, std::size_t RuleLength>
class RuledLine {
public:
    constexpr RuledLine(char left, char rule, char right) {
        std::size_t i = 0;
        for (; i < Indent; ++i) {
            bytes_[i] = ' ';
        }
        bytes_[i++] = left;
        for (std::size_t k = 0; k < RuleLength; ++k) {
            bytes_[i++] = rule;
        }
        bytes_[i] = right;
    }

    constexpr TextView text() const { return TextView(bytes_.data(), bytes_.size()); }

private:
    std::array<char, Indent + RuleLength + 2> bytes_{};
};
