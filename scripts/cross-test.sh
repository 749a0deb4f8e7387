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
# As root it installs what it needs (the cross compiler and the emulator, and
# for aarch64 the target's libraries through dpkg --add-architecture);
# otherwise it names the packages and stops.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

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
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them with: sudo dpkg --add-architecture $debian_arch && sudo apt-get update &&" \
         "sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  dpkg --print-foreign-architectures | grep -qx "$debian_arch" || dpkg --add-architecture "$debian_arch"
  apt-get update -qq >&2
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

build="$here/build/cross-$1"
mkdir -p "$build"
toolchain="$build/toolchain.cmake"
cat >"$toolchain" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR $1)
set(CMAKE_CXX_COMPILER $triplet-g++)
set(CMAKE_LIBRARY_ARCHITECTURE $triplet)
set(CMAKE_CROSSCOMPILING_EMULATOR $(command -v "$emulator"))
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
TOOLCHAIN

# pkg-config reads the target's .pc files, not the build machine's.
export PKG_CONFIG_LIBDIR="/usr/lib/$triplet/pkgconfig:/usr/share/pkgconfig"
jobs="${JOBS:-$(nproc)}"
echo "== cross $1 build" >&2
cmake -S "$here" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPAYBACK_WERROR=ON >/dev/null
cmake --build "$build" -j"$jobs"
# The ELF header's machine field: 183 is AArch64.
[ "$(od -An -tu2 -j18 -N2 "$build/platform/payback" | tr -d ' ')" = 183 ] ||
  { echo "the program was not built for $1" >&2; exit 1; }
echo "== cross $1 tests (under $emulator)" >&2
(cd "$build" && ctest --output-on-failure -j"$jobs" --timeout 600)

# The same typed sessions on this machine's own build and under the emulator.
host="$here/build/check/platform/payback"
if [ ! -x "$host" ]; then
  echo "== host build for the comparison" >&2
  env -u PKG_CONFIG_LIBDIR cmake -S "$here" -B "$build-host" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPAYBACK_TESTS=OFF >/dev/null
  env -u PKG_CONFIG_LIBDIR cmake --build "$build-host" -j"$jobs" --target payback
  host="$build-host/platform/payback"
fi
echo "== this machine and $1 on the same sessions" >&2
"$here/scripts/compare-paths.sh" "$host" "$(command -v "$emulator") $build/platform/payback"
