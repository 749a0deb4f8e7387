#!/usr/bin/env bash
# The web page's figures in headless chromium, from the page that
# scripts/cross-test.sh web builds (and the node modules it installs).
#   bench/web/run.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
page="$here/build/web/tree/platform/web/payback.html"
modules="$here/build/web/npm/node_modules"
if [ ! -f "$page" ] || [ ! -d "$modules" ]; then
  echo "bench/web/run.sh: run scripts/cross-test.sh web first, to build the page" >&2
  exit 1
fi
echo "== the web page in headless chromium"
NODE_PATH="$modules" node "$here/bench/web/page_figures.js" "$page"
