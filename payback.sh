#!/usr/bin/env bash
# Builds payback if needed and runs it in this terminal. Missing Debian
# packages are installed first (with sudo for a normal user, who is asked);
# the build itself runs as the user who runs this script.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/install-deps.sh" --runtime-only
build="$here/build/release"
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "Building payback in $build (the first time only)..." >&2
  (cd "$here" && cmake --preset release >/dev/null)
fi
targets=(payback)
grep -q '^PDF_LIBRARIES_FOUND:INTERNAL=1' "$build/CMakeCache.txt" && targets+=(payback-pdf)
targets+=(payback-lote)
cmake --build "$build" --target "${targets[@]}" -j"$(nproc)" >/dev/null
# So that PAYBACK_PRINTER='|payback-pdf' finds the one built here.
export PATH="$build/report_pdf:$PATH"
exec "$build/platform/unix/payback" "$@"
