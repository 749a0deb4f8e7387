#!/usr/bin/env bash
# The time payback-pdf takes for a report of 101 rows, from start to the
# finished file, fonts included, beside iconv of the same bytes for scale.
# Medians of 21 runs each, in milliseconds of wall-clock time.
#
#   bench/report_pdf_time.sh BUILD_FOLDER
set -euo pipefail
build="$(cd "${1:?build folder}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
runs=21

# 1000 at 0 %, fuel 300 with and without the measures: years 0 to 100.
printf '1000\r0\r300\r300\r0\r\rS\rN\r' |
  (cd "$work" && PAYBACK_PRINTER=report.prn "$build/platform/unix/payback" >/dev/null)

# The median wall-clock time of a command line, run in the work folder.
median_ms() {
  local times=()
  for ((i = 0; i < runs; i++)); do
    rm -f "$work"/out*
    local start end
    start=$(date +%s%N)
    (cd "$work" && eval "$1")
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v n="$runs" 'NR == int(n / 2) + 1 { printf "%.1f", $1 / 1000 }'
}

pdf="$(median_ms "'$build/report_pdf/payback-pdf' out.pdf < report.prn 2>/dev/null")"
iconv="$(median_ms "iconv -f CP437 -t UTF-8 report.prn > out.txt")"
"$build/report_pdf/payback-pdf" "$work/out.pdf" < "$work/report.prn" 2>/dev/null
printf '  %-44s %7s ms  (%s bytes in, %s bytes of PDF)\n' "payback-pdf, 101-row report, median of $runs" \
  "$pdf" "$(wc -c < "$work/report.prn")" "$(wc -c < "$work/out.pdf")"
printf '  %-44s %7s ms\n' "iconv of the same bytes, median of $runs" "$iconv"
