// payback-lote on 10,000 buildings: the whole run from the CSV's bytes to
// the output's (reading, storing, the schedules and the number texts), and
// the schedules alone, to show where the time goes.
#include "lote/building_payback.h"
#include "lote/lote_run.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t buildings = 10000;

// Buildings of the kinds a sheet holds: most paid back within decades, some
// never (the measures cost more fuel), in the spreadsheet's form.
struct Sheet {
    std::string csv = "Edificio;Costo;Renta;Sin;Con;Incremento\r\n";
    std::vector<std::array<Working, 5>> values;
};

const Sheet& sheet() {
    static const Sheet made = [] {
        Sheet s;
        std::mt19937 random(10000);
        auto between = [&](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        for (std::size_t i = 0; i < buildings; ++i) {
            const int cost = between(1000, 200000);
            const int rate = between(0, 120);  // tenths of a percent
            const int without = between(500, 9000);
            const int with = i % 10 == 0 ? without + between(1, 500) : between(0, without);
            const int growth = between(0, 80);
            s.csv += "Edificio " + std::to_string(i) + ";" + std::to_string(cost) + ";" +
                     std::to_string(rate / 10) + "," + std::to_string(rate % 10) + ";" +
                     std::to_string(without) + ";" + std::to_string(with) + ";" +
                     std::to_string(growth / 10) + "," + std::to_string(growth % 10) + "\r\n";
            s.values.push_back({Working{cost}, Working{rate} / Working{10}, Working{without}, Working{with},
                                Working{growth} / Working{10}});
        }
        return s;
    }();
    return made;
}

class NoRows final : public ScheduleRows {
public:
    void grownCostStored(const PaybackRow&) override {}
    void rowStored(const PaybackRow&) override { ++rows; }
    std::size_t rows = 0;
};

// The rows of all the schedules, counted once. Every benchmark gives the
// same counters, as the CSV report of Google Benchmark needs.
std::size_t scheduleRows() {
    static const std::size_t rows = [] {
        NoRows sink;
        for (const auto& values : sheet().values) {
            workOutBuilding(values, sink);
        }
        return sink.rows;
    }();
    return rows;
}

void counters(benchmark::State& state) {
    state.counters["buildings"] = static_cast<double>(buildings);
    state.counters["rows"] = static_cast<double>(scheduleRows());
}

void BM_Lote10000Buildings(benchmark::State& state) {
    const std::string& csv = sheet().csv;
    for (auto _ : state) {
        const LoteResult result = runLote(csv, LoteOptions{});
        benchmark::DoNotOptimize(result.output.data());
    }
    counters(state);
}
BENCHMARK(BM_Lote10000Buildings)->Unit(benchmark::kMillisecond);

void BM_Schedules10000Buildings(benchmark::State& state) {
    for (auto _ : state) {
        NoRows sink;
        for (const auto& values : sheet().values) {
            benchmark::DoNotOptimize(workOutBuilding(values, sink));
        }
    }
    counters(state);
}
BENCHMARK(BM_Schedules10000Buildings)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
