#!/usr/bin/env bash
# Builds everything from nothing and runs every test: once with warnings as
# errors, once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# then both again with every number worked through MPFR.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/install-deps.sh"
jobs="$(nproc)"

run_suite() {
  local name="$1"; shift
  local build="$here/build/$name"
  echo "== $name build" >&2
  cmake -S "$here" -B "$build" -DPAYBACK_WERROR=ON "$@" >/dev/null
  cmake --build "$build" -j"$jobs"
  echo "== $name tests" >&2
  (cd "$build" && ctest --output-on-failure -j"$jobs" --timeout 300)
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

echo "== fuzz (about 20 seconds each)" >&2
"$here/scripts/fuzz.sh"
