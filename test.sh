#!/usr/bin/env bash
# Builds everything from nothing and runs every test: once with warnings as
# errors, once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# then both again with every number worked through MPFR, then the fuzzers
# briefly and the Debian package's check. Ends with what ran and the count
# of what passed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/install-deps.sh"
jobs="$(nproc)"
summary=()
passed=0

run_suite() {
  local name="$1"; shift
  local build="$here/build/$name"
  echo "== $name build" >&2
  cmake -S "$here" -B "$build" -DPAYBACK_WERROR=ON "$@" >/dev/null
  cmake --build "$build" -j"$jobs"
  echo "== $name tests" >&2
  (cd "$build" && ctest --output-on-failure -j"$jobs" --timeout 300) | tee "$build/ctest.log"
  local count
  count="$(sed -n 's/^100% tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$build/ctest.log")"
  summary+=("$name ${count:-?} tests")
  passed=$((passed + ${count:-0}))
}

run_suite check -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite sanitize -DCMAKE_BUILD_TYPE=Debug -DPAYBACK_SANITIZE=ON

# The same suite with every number worked through MPFR, as on processors
# without the x87 format: both paths must give the same bytes.
run_suite mpfr -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAYBACK_WORKING_MPFR=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite mpfr-sanitize -DCMAKE_BUILD_TYPE=Debug -DPAYBACK_SANITIZE=ON -DPAYBACK_WORKING_MPFR=ON
echo "== x87 and MPFR paths on the same sessions" >&2
"$here/scripts/compare-paths.sh" "$here/build/check/platform/payback" "$here/build/mpfr/platform/payback"
"$here/scripts/compare-lote.sh" "$here/build/check/lote/payback-lote" "$here/build/mpfr/lote/payback-lote"

echo "== fuzz (about 20 seconds each)" >&2
"$here/scripts/fuzz.sh" | tee "$here/build/fuzz.log"
fuzzed="$(grep -c 'no finding$' "$here/build/fuzz.log" || true)"
summary+=("fuzz $fuzzed targets")
passed=$((passed + fuzzed))

"$here/scripts/check-package.sh"
summary+=("Debian package")
passed=$((passed + 1))

# What ran, then the count in the form test runners read.
echo "== ran: $(IFS=,; echo "${summary[*]}" | sed 's/,/, /g')"
echo "test.sh: $passed passed, 0 failed"
