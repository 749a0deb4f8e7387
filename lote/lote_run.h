#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the command line asks for.
struct LoteOptions {
    enum class Output {
        summary,  // one row per building: its payback year, values and note
        table,    // every year's row of every building
        reports,  // each building's printed report, as the printer gets it
    };
    Output output = Output::summary;
    // The decimal mark given outright; otherwise it follows the separator.
    std::optional<char> decimalMark;
};

// The whole run over one input, apart from where its bytes come from and go.
struct LoteResult {
    std::string output;
    std::vector<std::string> errorLines;  // each without its line end
    int status = 0;                       // 1 when a row was refused or stopped
};

LoteResult runLote(std::string_view input, const LoteOptions& options);
