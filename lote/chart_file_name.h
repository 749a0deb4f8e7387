#pragma once

#include <set>
#include <string>

// The names of the chart files of one run, one per building: the
// building's name made safe as a file name on Unix and on Windows alike,
// and never the same file twice.
class ChartFileNames {
public:
    // The next building's file name, ending in ".svg".
    std::string nameFor(const std::string& building);

private:
    // The names given so far, as a file system that ignores case sees them.
    std::set<std::string> taken_;
};

// The building's name as the start of a file name, without its ".svg":
// no path separator, control byte, character that Windows refuses
// (<>:"/\|?*) or byte that is not UTF-8 (each becomes '_'), no leading dot
// and no trailing dot or blank, not a name that Windows keeps for a device
// (CON, NUL, COM1, ...), at most `longestStem` bytes; "edificio" when
// nothing is left.
std::string safeFileStem(const std::string& building);

inline constexpr std::size_t longestStem = 100;
