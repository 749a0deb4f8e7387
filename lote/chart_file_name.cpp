#include "lote/chart_file_name.h"

#include "chart/utf8_text.h"

#include <array>
#include <string_view>
#include <utility>

namespace {

bool refusedByWindows(unsigned char c) {
    return c < 0x20 || c == 0x7F ||
           std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// The name as a file system that ignores case compares it: ASCII and the
// Latin-1 capitals (Á, É, Ñ, Ü, ...) folded to small letters.
std::string folded(std::string text) {
    text = lowerAscii(std::move(text));
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (static_cast<unsigned char>(text[i]) == 0xC3 && second >= 0x80 && second <= 0x9E &&
            second != 0x97) {
            text[i + 1] = static_cast<char>(second + 0x20);
        }
    }
    return text;
}

// Windows opens the device for these names, with any extension after them
// and blanks before it.
bool isDeviceName(const std::string& stem) {
    std::string base = lowerAscii(stem.substr(0, stem.find('.')));
    while (!base.empty() && base.back() == ' ') {
        base.pop_back();
    }
    constexpr std::array<std::string_view, 4> plain{"con", "prn", "aux", "nul"};
    for (std::string_view name : plain) {
        if (base == name) {
            return true;
        }
    }
    // COM0-9 and LPT0-9, and with the superscript digits ¹ ² ³.
    if (base.rfind("com", 0) == 0 || base.rfind("lpt", 0) == 0) {
        const std::string digit = base.substr(3);
        return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xC2\xB9" ||
               digit == "\xC2\xB2" || digit == "\xC2\xB3";
    }
    return false;
}

}  // namespace

std::string safeFileStem(const std::string& building) {
    std::string stem;
    for (std::size_t at = 0; at < building.size();) {
        const std::size_t length = chart::utf8Length(building, at);
        const std::size_t taken = length == 0 ? 1 : length;
        if (stem.size() + taken > longestStem) {
            break;
        }
        if (length == 0 || (length == 1 && refusedByWindows(static_cast<unsigned char>(building[at])))) {
            stem += '_';
        } else {
            stem.append(building, at, length);
        }
        at += taken;
    }
    // A leading dot hides the file on Unix ("." and ".." are folders);
    // Windows drops trailing dots and blanks, so two names would meet.
    for (char& c : stem) {
        if (c != '.') {
            break;
        }
        c = '_';
    }
    for (auto c = stem.rbegin(); c != stem.rend() && (*c == '.' || *c == ' '); ++c) {
        *c = '_';
    }
    if (stem.empty()) {
        return "edificio";
    }
    if (isDeviceName(stem)) {
        return chart::utf8Prefix("_" + stem, longestStem);
    }
    return stem;
}

std::string ChartFileNames::nameFor(const std::string& building) {
    const std::string stem = safeFileStem(building);
    std::string name = stem + ".svg";
    for (int number = 2; !taken_.insert(folded(name)).second; ++number) {
        name = stem + "-" + std::to_string(number) + ".svg";
    }
    return name;
}
