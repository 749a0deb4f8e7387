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

// Where the chart of each building worked out goes, under a file name of
// its own (made safe, and never the same twice in a run).
class ChartSink {
public:
    virtual ~ChartSink() = default;
    virtual void chart(const std::string& fileName, const std::string& svg) = 0;
};

// With a chart sink, every building worked out without an error also gives
// its chart, from the same rows as its table.
LoteResult runLote(std::string_view input, const LoteOptions& options, ChartSink* charts = nullptr);
