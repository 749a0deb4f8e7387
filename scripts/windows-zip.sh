#!/usr/bin/env bash
# Packs the Windows programs for people who download them: stripped
# payback.exe (and payback-lote.exe when built), LEEME.txt and the licence,
# with Windows line ends, in build/dist/payback-windows-x86_64.zip.
#   scripts/windows-zip.sh BUILD_TREE
# BUILD_TREE is the Windows build folder that scripts/windows-test.sh makes.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tree="$(cd "${1:?usage: scripts/windows-zip.sh BUILD_TREE}" && pwd)"
dist="$here/build/dist"
zip="$dist/payback-windows-x86_64.zip"
stage="$dist/payback-windows-x86_64"

rm -rf "$stage" "$zip"
mkdir -p "$stage"
found=0
for program in payback payback-lote; do
  exe="$(find "$tree" -name "$program.exe" -not -path '*/CMakeFiles/*' | head -n 1)"
  [ -n "$exe" ] || continue
  x86_64-w64-mingw32-strip -o "$stage/$program.exe" "$exe"
  found=$((found + 1))
done
[ -f "$stage/payback.exe" ] || { echo "windows-zip: no payback.exe under $tree" >&2; exit 1; }

# Notepad reads UTF-8 with or without the mark; the mark helps the older ones.
with_crlf() { printf '\357\273\277'; sed 's/$/\r/' "$1"; }
with_crlf "$here/doc/windows/LEEME.txt" >"$stage/LEEME.txt"
with_crlf "$here/LICENSE" >"$stage/LICENCIA.txt"

# CMake writes zip archives itself, so no zip program is needed.
(cd "$dist" && cmake -E tar cf "$zip" --format=zip "$(basename "$stage")")
echo "windows-zip: $zip ($found programs, $(wc -c <"$zip") bytes)" >&2
