#!/usr/bin/env bash
# payback.exe and its tests built for 64-bit Windows with Debian's mingw-w64
# (the posix thread model, which GoogleTest needs), linked statically, and
# the tests run under wine in a wine prefix of the build's own. Called as
#   scripts/cross-test.sh windows
# As root it installs mingw-w64 and wine when missing; otherwise it names
# them and stops.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
host=x86_64-w64-mingw32
started=$SECONDS

packages=(cmake make dpkg-dev g++-mingw-w64-x86-64-posix wine wine64 googletest)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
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

toolchain="$build/toolchain.cmake"
cat >"$toolchain" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $host-gcc-posix)
set(CMAKE_CXX_COMPILER $host-g++-posix)
set(CMAKE_RC_COMPILER $host-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$host $libraries)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR $runner)
# The mingw runtime is linked into every program: wine finds no DLLs of it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
TOOLCHAIN

# pkg-config sees only the libraries built for Windows, never this machine's.
export PKG_CONFIG_LIBDIR="$libraries/lib/pkgconfig"
jobs="${JOBS:-$(nproc)}"
echo "== windows build" >&2
cmake -S "$here" -B "$build/tree" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPAYBACK_WERROR=ON >/dev/null
cmake --build "$build/tree" -j"$jobs"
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
if ! (cd "$build/tree" && ctest --output-on-failure -j"$jobs" --timeout 600); then
  echo "== windows: the failed tests once more, one at a time" >&2
  (cd "$build/tree" && ctest --rerun-failed --output-on-failure --timeout 600)
fi

# The same typed sessions on this machine's own build and on payback.exe:
# the same last screens, printed reports, notes and statuses, byte for byte.
host="$here/build/check/platform/payback"
if [ ! -x "$host" ]; then
  echo "== host build for the comparison" >&2
  env -u PKG_CONFIG_LIBDIR cmake -S "$here" -B "$build/host" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPAYBACK_TESTS=OFF >/dev/null
  env -u PKG_CONFIG_LIBDIR cmake --build "$build/host" -j"$jobs" --target payback payback-lote
  host="$build/host/platform/payback"
fi
host_lote="$(dirname "$(dirname "$host")")/lote/payback-lote"
echo "== this machine and Windows on the same sessions" >&2
"$here/scripts/compare-paths.sh" "$host" "$runner $exe"
lote_exe="$build/tree/lote/payback-lote.exe"
[ -f "$lote_exe" ] || { echo "payback-lote.exe was not built" >&2; exit 1; }
[ -x "$host_lote" ] || env -u PKG_CONFIG_LIBDIR cmake --build "$(dirname "$(dirname "$host_lote")")" -j"$jobs" --target payback-lote
echo "== payback-lote on this machine and on Windows on the same sheets" >&2
"$here/scripts/compare-lote.sh" --buildings 300 "$host_lote" "$runner $lote_exe"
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
