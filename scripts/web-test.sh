#!/usr/bin/env bash
# payback.html, the program compiled to WebAssembly with Debian's emscripten
# and written into one self-contained page, with its tests: the unit tests
# under node, the page in Debian's headless chromium, and the same typed
# sessions through this machine's program and through the WebAssembly.
# Called as
#   scripts/cross-test.sh web
# Missing Debian packages (emscripten, chromium, node, npm) are installed
# first, as scripts/install-deps.sh does. The build is the web preset. The
# node modules of the browser tests
# (puppeteer-core, which downloads no browser) come from npm, as
# tests/web/package-lock.json pins them, into the build folder.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# cmake and ctest read the presets in the folder they run in.
cd "$here"
started=$SECONDS

# Each command and the Debian package that gives it.
missing=()
for pair in cmake:cmake make:make emcc:emscripten chromium:chromium node:nodejs npm:npm dpkg-source:dpkg-dev; do
  command -v "${pair%%:*}" >/dev/null 2>&1 || missing+=("${pair#*:}")
done
install_packages "${missing[@]}"
node="$(command -v node)"

build="$here/build/web"
libraries="$build/libraries"
mkdir -p "$build"
"$here/scripts/web-libraries.sh" "$libraries"

# The browser tests' node modules, installed again only when the lock changes.
modules="$build/npm"
if ! cmp -s "$here/tests/web/package-lock.json" "$modules/package-lock.json" || [ ! -d "$modules/node_modules" ]; then
  echo "== node modules for the browser tests" >&2
  rm -rf "$modules"
  mkdir -p "$modules"
  cp "$here/tests/web/package.json" "$here/tests/web/package-lock.json" "$modules/"
  (cd "$modules" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >&2)
fi

echo "== web build" >&2
cmake --preset web >/dev/null
cmake --build --preset web -j"$jobs"
page="$build/tree/platform/web/payback.html"
program="$build/tree/platform/web/payback.js"
# One file: the page with the program and its WebAssembly inside.
if ! { [ -f "$page" ] && head -c 15 "$page" | grep -qx '<!DOCTYPE html>' &&
        grep -q 'data:application/octet-stream;base64,AGFzbQ' "$page"; }; then
  echo "payback.html does not hold the program" >&2
  exit 1
fi
echo "== web tests (under node and in headless chromium)" >&2
ctest --preset web -j"$jobs"

# The same typed sessions on this machine's own build and on the WebAssembly
# under node: the same last screens, printed reports, notes and statuses.
host_build "$build/host" platform/unix/payback
echo "== this machine and the web build on the same sessions" >&2
"$here/scripts/compare-paths.sh" "$host_tree/platform/unix/payback" "$node --no-experimental-fetch $here/tests/web/node_host.js $program"
echo "== web: $(wc -c <"$page") bytes, $(gzip -9c "$page" | wc -c) gzipped; done in $((SECONDS - started)) s" >&2
