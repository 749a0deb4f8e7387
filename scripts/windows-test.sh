#!/usr/bin/env bash
# payback.exe and its tests built for 64-bit Windows with Debian's mingw-w64
# (the posix thread model, which GoogleTest needs), linked statically, and
# the tests run under wine in a wine prefix of the build's own. Called as
#   scripts/cross-test.sh windows
# Missing Debian packages (mingw-w64, wine) are installed first, as
# scripts/install-deps.sh does. The build is the cross-windows preset.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# cmake and ctest read the presets in the folder they run in.
cd "$here"
started=$SECONDS

packages=(cmake make dpkg-dev g++-mingw-w64-x86-64-posix wine wine64 googletest)
find_missing_packages "${packages[@]}"
install_packages "${missing[@]}"

build="$here/build/cross-windows"
libraries="$build/libraries"
mkdir -p "$build"
"$here/scripts/windows-libraries.sh" "$libraries"

# wine with a prefix of its own, quiet, and without the browser and .NET
# engines it would offer to download.
export WINEPREFIX="$build/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
runner="$build/under-wine"
cat >"$runner" <<RUNNER
#!/bin/sh
export WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
exec wine "\$@"
RUNNER
chmod +x "$runner"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== wine prefix" >&2
  wineboot --init >/dev/null 2>&1
  wineserver --wait
fi

echo "== windows build" >&2
cmake --preset cross-windows >/dev/null
cmake --build --preset cross-windows -j"$jobs"
exe="$build/tree/platform/windows/payback.exe"
# The PE header's machine field: 8664h is x86-64.
[ -f "$exe" ] && [ "$(od -An -tx2 -j"$(($(od -An -tu4 -j60 -N4 "$exe") + 4))" -N2 "$exe" | tr -d ' ')" = 8664 ] ||
  { echo "payback.exe was not built for 64-bit Windows" >&2; exit 1; }
# The printer devices of the printer tests: LPT1 (and PRN) a file in the
# build, LPT2 a full disk.
: >"$build/tree/lpt1.prn"
ln -sfn "$build/tree/lpt1.prn" "$WINEPREFIX/dosdevices/lpt1"
ln -sfn /dev/full "$WINEPREFIX/dosdevices/lpt2"
# One wine server for all the runs below, rather than one started for each.
# Its services start with the first program, and keep that program's
# descriptors: started here, they hold no test's output open.
wineserver -p || true  # already running is as good
trap 'wineserver -k 2>/dev/null || true' EXIT
"$runner" cmd /c exit </dev/null >/dev/null 2>&1
echo "== windows tests (under wine)" >&2
# Under load wine now and then fails to start a test program at all (it
# ends within milliseconds, having written nothing). Tests that fail are run
# once more, one at a time, and named here, so that such a failure is seen
# but does not fail the build; a test that fails twice does.
if ! ctest --preset cross-windows -j"$jobs"; then
  echo "== windows: the failed tests once more, one at a time" >&2
  ctest --preset cross-windows --rerun-failed
fi

# The same typed sessions on this machine's own build and on payback.exe:
# the same last screens, printed reports, notes and statuses, byte for byte.
host_build "$build/host" platform/unix/payback lote/payback-lote
echo "== this machine and Windows on the same sessions" >&2
"$here/scripts/compare-paths.sh" "$host_tree/platform/unix/payback" "$runner $exe"
lote_exe="$build/tree/lote/payback-lote.exe"
[ -f "$lote_exe" ] || { echo "payback-lote.exe was not built" >&2; exit 1; }
echo "== payback-lote on this machine and on Windows on the same sheets" >&2
"$here/scripts/compare-lote.sh" --buildings 300 "$host_tree/lote/payback-lote" "$runner $lote_exe"
# The zip a Windows user downloads: its programs must run as built.
"$here/scripts/windows-zip.sh" "$build/tree"
unpacked="$build/zip-check"
rm -rf "$unpacked" && mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$here/build/dist/payback-windows-x86_64.zip")
for program in "$unpacked"/payback-windows-x86_64/*.exe; do
  built="$(find "$build/tree" -name "$(basename "$program")" -not -path '*/CMakeFiles/*' | head -n 1)"
  [ "$("$runner" "$program" --version </dev/null)" = "$("$runner" "$built" --version </dev/null)" ] ||
    { echo "the zip's $(basename "$program") does not run as the built one" >&2; exit 1; }
done
grep -q $'^Teclas\r$' "$unpacked/payback-windows-x86_64/LEEME.txt" ||
  { echo "the zip's LEEME.txt lacks its Windows line ends" >&2; exit 1; }
echo "== windows: done in $((SECONDS - started)) s" >&2
