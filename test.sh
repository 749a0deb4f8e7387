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

# One suite: the preset of that name configured, built and tested.
run_suite() {
  local name="$1"
  local build="$here/build/$name"
  echo "== $name build" >&2
  (cd "$here" && cmake --preset "$name" >/dev/null && cmake --build --preset "$name" -j"$jobs")
  echo "== $name tests" >&2
  (cd "$here" && ctest --preset "$name" -j"$jobs") | tee "$build/ctest.log"
  local count
  count="$(sed -n 's/^100% tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$build/ctest.log")"
  summary+=("$name ${count:-?} tests")
  passed=$((passed + ${count:-0}))
}

run_suite check
run_suite sanitize

# The same suite with every number worked through MPFR, as on processors
# without the x87 format: both paths must give the same bytes.
run_suite mpfr
run_suite mpfr-sanitize
echo "== x87 and MPFR paths on the same sessions" >&2
"$here/scripts/compare-paths.sh" "$here/build/check/platform/unix/payback" "$here/build/mpfr/platform/unix/payback"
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
