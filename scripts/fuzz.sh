#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each of them, all at once.
#   scripts/fuzz.sh                 about 20 seconds each (what CI runs)
#   scripts/fuzz.sh --runs 1000000  one million executions each
# The corpora grow in build/fuzz/corpus/NAME, seeded from fuzz/corpus/NAME.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
limit=(-max_total_time=20)
if [ "${1:-}" = "--runs" ]; then
  limit=(-runs="${2:?number of runs}")
fi

build="$here/build/fuzz"
(cd "$here" && cmake --preset fuzz >/dev/null)
targets=(number_text_fuzz number_scan_fuzz text_scan_fuzz line_editor_fuzz key_decoder_fuzz printer_lines_fuzz
  csv_reader_fuzz)
(cd "$here" && cmake --build --preset fuzz -j"$(nproc)" --target "${targets[@]}")

pids=()
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  seeds=()
  [ -d "$here/fuzz/corpus/$t" ] && seeds=("$here/fuzz/corpus/$t")
  (cd "$build" && "$build/fuzz/$t" "${limit[@]}" -max_len=1024 -print_final_stats=1 \
      "$corpus" "${seeds[@]}" >"$build/$t.log" 2>&1) &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/${targets[$i]}.log" | grep -o '[0-9]*$' || true)
    echo "${targets[$i]}: ${runs:-?} executions, no finding"
  else
    echo "${targets[$i]}: FINDING (see $build/${targets[$i]}.log)" >&2
    tail -n 40 "$build/${targets[$i]}.log" >&2
    status=1
  fi
done
exit $status
