#!/usr/bin/env bash
# Builds the program and its tests for another processor or system with
# Debian's cross compilers, then runs the unit and end-to-end tests under an
# emulator named on the command line (no binfmt registration is needed).
#   scripts/cross-test.sh aarch64   qemu's user-mode emulator; the program
#                                   must give the same bytes as this
#                                   machine's build
#   scripts/cross-test.sh windows   payback.exe with mingw-w64, under wine
#   scripts/cross-test.sh web       payback.html with emscripten, under node
#                                   and in headless chromium
# Missing Debian packages are installed first, as scripts/install-deps.sh
# does (the cross compiler and the emulator, and for aarch64 the target's
# libraries through dpkg --add-architecture). The builds are the presets of
# the same names (cross-aarch64, cross-windows, web).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# cmake and ctest read the presets in the folder they run in.
cd "$here"

case "${1:-}" in
  aarch64) debian_arch=arm64 triplet=aarch64-linux-gnu emulator=qemu-aarch64-static ;;
  windows) exec "$here/scripts/windows-test.sh" ;;
  web) exec "$here/scripts/web-test.sh" ;;
  *) echo "usage: scripts/cross-test.sh aarch64|windows|web" >&2; exit 2 ;;
esac

packages=(cmake make pkg-config "g++-$triplet" qemu-user-static)
for p in libc6-dev libncurses-dev libvterm-dev libmpfr-dev libgmp-dev libgtest-dev libgmock-dev; do
  packages+=("$p:$debian_arch")
done
find_missing_packages "${packages[@]}"
install_packages --architecture "$debian_arch" "${missing[@]}"

build="$here/build/cross-$1"
echo "== cross $1 build" >&2
cmake --preset "cross-$1" >/dev/null
cmake --build --preset "cross-$1" -j"$jobs"
# The ELF header's machine field: 183 is AArch64.
[ "$(od -An -tu2 -j18 -N2 "$build/platform/unix/payback" | tr -d ' ')" = 183 ] ||
  { echo "the program was not built for $1" >&2; exit 1; }
echo "== cross $1 tests (under $emulator)" >&2
ctest --preset "cross-$1" -j"$jobs"

# The same typed sessions on this machine's own build and under the emulator.
host_build "$build-host" platform/unix/payback
echo "== this machine and $1 on the same sessions" >&2
"$here/scripts/compare-paths.sh" "$host_tree/platform/unix/payback" "$(command -v "$emulator") $build/platform/unix/payback"
