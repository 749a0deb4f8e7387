#pragma once

// The run-time error report read back from a screen line.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace e2e {

// The error number and the program position of a report at the start of a
// line, when the line holds one: "Error 57  at pgm-ctr: 1270 ".
struct ReportedFault {
    int errorNumber;
    int position;
    std::size_t length;
};
inline std::optional<ReportedFault> reportAtStart(const std::string& line) {
    std::size_t at = 0;
    const auto literal = [&](std::string_view text) {
        if (line.compare(at, text.size(), text) != 0) return false;
        at += text.size();
        return true;
    };
    const auto number = [&](int& value) {
        const std::size_t start = at;
        while (at < line.size() && at - start < 5 && line[at] >= '0' && line[at] <= '9') ++at;
        if (at == start) return false;
        value = std::stoi(line.substr(start, at - start));
        return true;
    };
    ReportedFault fault{};
    if (literal("Error ") && number(fault.errorNumber) && literal("  at pgm-ctr: ") && number(fault.position) &&
        literal(" ")) {
        fault.length = at;
        return fault;
    }
    return std::nullopt;
}

}  // namespace e2e
