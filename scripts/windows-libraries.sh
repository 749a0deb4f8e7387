#!/usr/bin/env bash
# Builds GMP and MPFR for 64-bit Windows with Debian's mingw-w64, from
# Debian's own source packages (fetched and checked by apt), as static
# libraries under the folder given. Debian packages neither library for
# mingw-w64; the program needs MPFR for its exactly rounded steps.
#   scripts/windows-libraries.sh PREFIX
# Does nothing when PREFIX already holds both. Fetching the sources needs
# Debian's source index: as root it is added when missing (scripts/lib.sh).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
prefix="${1:?usage: scripts/windows-libraries.sh PREFIX}"
host=x86_64-w64-mingw32
cc="$host-gcc-posix"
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

echo "== GMP for $host" >&2
(
  cd gmp
  ./configure -q --host="$host" CC="$cc" --prefix="$prefix" --enable-static --disable-shared >build.log 2>&1 ||
    { tail -20 build.log >&2; exit 1; }
  make -j"$jobs" >>build.log 2>&1 && make install >>build.log 2>&1 || { tail -20 build.log >&2; exit 1; }
)
echo "== MPFR for $host" >&2
(
  cd mpfr
  ./configure -q --host="$host" CC="$cc" --prefix="$prefix" --with-gmp="$prefix" --enable-static \
    --disable-shared >build.log 2>&1 || { tail -20 build.log >&2; exit 1; }
  make -j"$jobs" -C src >>build.log 2>&1 && make -C src install >>build.log 2>&1 ||
    { tail -20 build.log >&2; exit 1; }
)
rm -rf "$work"
