#!/usr/bin/env bash
# Builds GMP and MPFR for WebAssembly with emscripten, from Debian's own
# source packages (fetched and checked by apt), as static libraries under
# the folder given. Debian packages neither library for emscripten; the
# program needs MPFR for all of its arithmetic there, where long double is
# a 128-bit format.
#   scripts/web-libraries.sh PREFIX
# Does nothing when PREFIX already holds both. Fetching the sources needs
# Debian's source index: as root it is added when missing (scripts/lib.sh).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
prefix="${1:?usage: scripts/web-libraries.sh PREFIX}"
if [ -f "$prefix/lib/libmpfr.a" ] && [ -f "$prefix/lib/libgmp.a" ]; then
  exit 0
fi
mkdir -p "$prefix"
prefix="$(cd "$prefix" && pwd)"
work="$prefix/../library-sources"
rm -rf "$work"
mkdir -p "$work"
cd "$work"

unpack_gmp_and_mpfr
# emcc's optimizer needs Debian's acorn, which a node not from Debian does
# not look for.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
# Plain C for any host: the "none" host has no assembly. GMP says that host
# is obsolete and that it cannot tell the float format; it needs neither.
flags="-O2 -ffp-contract=off -fno-fast-math"

echo "== GMP for WebAssembly" >&2
(
  cd gmp
  emconfigure ./configure -q --host=none --disable-assembly --prefix="$prefix" --enable-static --disable-shared \
    CFLAGS="$flags" >build.log 2>&1 || { tail -20 build.log >&2; exit 1; }
  emmake make -j"$jobs" >>build.log 2>&1 && emmake make install >>build.log 2>&1 || { tail -20 build.log >&2; exit 1; }
)
echo "== MPFR for WebAssembly" >&2
(
  cd mpfr
  emconfigure ./configure -q --host=none --prefix="$prefix" --with-gmp="$prefix" --enable-static \
    --disable-shared CFLAGS="$flags" >build.log 2>&1 || { tail -20 build.log >&2; exit 1; }
  emmake make -j"$jobs" -C src >>build.log 2>&1 && emmake make -C src install >>build.log 2>&1 ||
    { tail -20 build.log >&2; exit 1; }
)
rm -rf "$work"
