#!/usr/bin/env bash
# Builds payback if needed and runs it in this terminal.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/install-deps.sh" --runtime-only
build="$here/build/release"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPAYBACK_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target payback -j"$(nproc)" >/dev/null
exec "$build/platform/payback" "$@"
