#!/usr/bin/env bash
# payback.html, the program compiled to WebAssembly with Debian's emscripten
# and written into one self-contained page, with its tests: the unit tests
# under node, the page in Debian's headless chromium, and the same typed
# sessions through this machine's program and through the WebAssembly.
# Called as
#   scripts/cross-test.sh web
# As root it installs emscripten, chromium, node and npm when missing;
# otherwise it names them and stops. The node modules of the browser tests
# (puppeteer-core, which downloads no browser) come from npm, as
# tests/web/package-lock.json pins them, into the build folder.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
started=$SECONDS

# Each command and the Debian package that gives it.
missing=()
for pair in cmake:cmake make:make emcc:emscripten chromium:chromium node:nodejs npm:npm dpkg-source:dpkg-dev; do
  command -v "${pair%%:*}" >/dev/null 2>&1 || missing+=("${pair#*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >&2
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
# emcc's optimizer needs Debian's acorn, which a node not from Debian does
# not look for.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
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

jobs="${JOBS:-$(nproc)}"
echo "== web build" >&2
# emscripten 3.1.6's programs under node 18 and later need the old fetch
# off to read their own WebAssembly; emcmake's own emulator setting asks
# for a flag that node 20 refuses.
emcmake cmake -S "$here" -B "$build/tree" -DCMAKE_BUILD_TYPE=Release -DPAYBACK_WERROR=ON \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$node;--no-experimental-fetch" -DPAYBACK_NODE="$node" \
  -DMPFR_INCLUDE_DIR="$libraries/include" -DMPFR_LIBRARY="$libraries/lib/libmpfr.a" \
  -DGMP_LIBRARY="$libraries/lib/libgmp.a" -DPAYBACK_WEB_NODE_MODULES="$modules/node_modules" >/dev/null
cmake --build "$build/tree" -j"$jobs"
page="$build/tree/platform/web/payback.html"
program="$build/tree/platform/web/payback.js"
# One file: the page with the program and its WebAssembly inside.
if ! { [ -f "$page" ] && head -c 15 "$page" | grep -qx '<!DOCTYPE html>' &&
        grep -q 'data:application/octet-stream;base64,AGFzbQ' "$page"; }; then
  echo "payback.html does not hold the program" >&2
  exit 1
fi
echo "== web tests (under node and in headless chromium)" >&2
(cd "$build/tree" && ctest --output-on-failure -j"$jobs" --timeout 600)

# The same typed sessions on this machine's own build and on the WebAssembly
# under node: the same last screens, printed reports, notes and statuses.
host="$here/build/check/platform/payback"
if [ ! -x "$host" ]; then
  echo "== host build for the comparison" >&2
  cmake -S "$here" -B "$build/host" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAYBACK_TESTS=OFF >/dev/null
  cmake --build "$build/host" -j"$jobs" --target payback
  host="$build/host/platform/payback"
fi
echo "== this machine and the web build on the same sessions" >&2
"$here/scripts/compare-paths.sh" "$host" "$node --no-experimental-fetch $here/tests/web/node_host.js $program"
echo "== web: $(wc -c <"$page") bytes, $(gzip -9c "$page" | wc -c) gzipped; done in $((SECONDS - started)) s" >&2
