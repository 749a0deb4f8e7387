#!/usr/bin/env bash
# Builds the Release benchmarks and the program, then runs every benchmark
# and prints its figures beside their goals. Installs nothing itself:
# scripts/install-deps.sh does, or names what is missing, and runs first.
#
#   bench/run.sh            everything; the log also goes to build/bench/figures.txt
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/install-deps.sh"

build="$here/build/bench"
results="$build/results"
jobs="$(nproc)"

mkdir -p "$results"
if ! (cd "$here" && cmake --preset bench && cmake --build --preset bench -j"$jobs") >"$build/build.log" 2>&1; then
  cat "$build/build.log" >&2
  exit 1
fi
# The same number benchmarks with every number worked through MPFR, as on a
# processor without the x87 format: the cost of portability.
mpfr_build="$here/build/bench-mpfr"
mpfr_results="$mpfr_build/results"
mkdir -p "$mpfr_results"
if ! (cd "$here" && cmake --preset bench-mpfr &&
       cmake --build --preset bench-mpfr -j"$jobs" --target number_text_bench number_scan_bench results_table_bench
     ) >"$mpfr_build/build.log" 2>&1; then
  cat "$mpfr_build/build.log" >&2
  exit 1
fi

# The CPU time of one benchmark's median, in nanoseconds, from its CSV.
median_ns() {
  awk -F, -v want="\"$2_median\"" '
    $1 == want {
      scale = ($5 == "us") ? 1e3 : ($5 == "ms") ? 1e6 : ($5 == "s") ? 1e9 : 1
      printf "%.1f", $4 * scale
    }' "$1"
}

# a / b to three places and, given a goal, whether it holds.
ratio_line() {
  local label="$1" a="$2" b="$3" relation="${4:-}" limit="${5:-}"
  awk -v label="$label" -v a="$a" -v b="$b" -v limit="$limit" -v relation="$relation" 'BEGIN {
    r = a / b
    printf "  %-44s %7.3f", label, r
    if (relation != "") {
      met = (relation == "<=") ? (r <= limit) : (r < limit)
      printf "   goal %s %s   %s", relation, limit, met ? "met" : "MISSED"
    }
    printf "\n"
  }'
}

run_google_benchmark() {
  local name="$1" from="${2:-$build}" to="${3:-$results}"
  echo "== $name${2:+ (through MPFR)}"
  "$from/bench/$name" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$to/$name.csv" --benchmark_out_format=csv 2>/dev/null
  echo
}

{
  echo "== Machine"
  echo "  CPU:      $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(grep -m1 'cpu MHz' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//') MHz"
  echo "  cores:    $(nproc)"
  echo "  memory:   $(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)"
  echo "  kernel:   $(uname -sr)"
  compiler="$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")"
  echo "  compiler: $("$compiler" --version | head -1)"
  echo "  date:     $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "  load:     $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 minutes)"
  echo

  run_google_benchmark number_text_bench
  run_google_benchmark number_scan_bench
  run_google_benchmark results_table_bench
  run_google_benchmark break_look_bench
  run_google_benchmark lote_bench

  text="$results/number_text_bench.csv"
  scan="$results/number_scan_bench.csv"
  table="$results/results_table_bench.csv"
  look="$results/break_look_bench.csv"
  echo "== Number text and scanning: medians of 5 repetitions, CPU time"
  ratio_line "formatNumber / to_chars (16 digits)" "$(median_ns "$text" formatNumberBench)" \
    "$(median_ns "$text" toCharsBench)" "<=" 1.5
  ratio_line "formatNumber / snprintf %.15e" "$(median_ns "$text" formatNumberBench)" \
    "$(median_ns "$text" snprintfBench)" "<" 1
  ratio_line "formatField / to_chars (16 digits), no goal" "$(median_ns "$text" formatFieldBench)" \
    "$(median_ns "$text" toCharsBench)"
  for set in table shortDecimals eighteenDigits largePowers; do
    ratio_line "scanNumber / strtold, $set" "$(median_ns "$scan" "scanEveryLine/$set")" \
      "$(median_ns "$scan" "strtoldEveryLine/$set")" "<=" 1
  done
  awk -v t="$(median_ns "$table" BM_Table101Rows)" 'BEGIN { printf "  %-44s %7.1f us per table\n", "emitResultsTable, 101 rows, discarding device", t / 1000 }'
  awk -v t="$(median_ns "$table" BM_Table12Rows)" 'BEGIN { printf "  %-44s %7.1f us per table\n", "emitResultsTable, 12 rows, discarding device", t / 1000 }'
  lote="$results/lote_bench.csv"
  awk -v t="$(median_ns "$lote" BM_Lote10000Buildings)" 'BEGIN { printf "  %-44s %7.1f ms   goal well under 1000 ms\n", "payback-lote, 10,000 buildings, whole run", t / 1e6 }'
  awk -v t="$(median_ns "$lote" BM_Schedules10000Buildings)" -v w="$(median_ns "$lote" BM_Lote10000Buildings)" 'BEGIN { printf "  %-44s %7.1f ms   %.0f%% of the run\n", "payback-lote, the 10,000 schedules alone", t / 1e6, 100 * t / w }'
  ratio_line "101 rows looking for the break key / not" "$(median_ns "$look" BM_Table101RowsLookingForTheBreak)" \
    "$(median_ns "$look" BM_Table101Rows)"
  echo

  run_google_benchmark number_text_bench "$mpfr_build" "$mpfr_results"
  run_google_benchmark number_scan_bench "$mpfr_build" "$mpfr_results"
  run_google_benchmark results_table_bench "$mpfr_build" "$mpfr_results"
  text="$mpfr_results/number_text_bench.csv"
  scan="$mpfr_results/number_scan_bench.csv"
  table="$mpfr_results/results_table_bench.csv"
  echo "== Through MPFR (PAYBACK_WORKING_MPFR): medians of 5 repetitions, CPU time, no goals"
  ratio_line "formatNumber / to_chars of doubles" "$(median_ns "$text" formatNumberBench)" \
    "$(median_ns "$text" toCharsOfDoublesBench)"
  ratio_line "formatField / to_chars of doubles" "$(median_ns "$text" formatFieldBench)" \
    "$(median_ns "$text" toCharsOfDoublesBench)"
  ratio_line "formatNumber / to_chars of the working values" "$(median_ns "$text" formatNumberBench)" \
    "$(median_ns "$text" toCharsBench)"
  for set in table shortDecimals eighteenDigits largePowers; do
    ratio_line "scanNumber / strtold, $set" "$(median_ns "$scan" "scanEveryLine/$set")" \
      "$(median_ns "$scan" "strtoldEveryLine/$set")"
  done
  awk -v t="$(median_ns "$table" BM_Table101Rows)" 'BEGIN { printf "  %-44s %7.1f us per table\n", "emitResultsTable, 101 rows, discarding device", t / 1000 }'
  echo

  echo "== The program in an 80x25 pseudo-terminal"
  "$build/bench/terminal_figures"
  echo

  "$here/bench/printer_census.sh" "$build/platform/unix/payback"
  echo

  echo "== payback-pdf"
  "$here/bench/report_pdf_time.sh" "$build"
  "$here/bench/report_pdf_scale.sh" "$build"
} 2>&1 | tee "$build/figures.txt"
