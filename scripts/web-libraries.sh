#!/usr/bin/env bash
# Builds GMP and MPFR for WebAssembly with emscripten, from Debian's own
# source packages (fetched and checked by apt), as static libraries under
# the folder given. Debian packages neither library for emscripten; the
# program needs MPFR for all of its arithmetic there, where long double is
# a 128-bit format.
#   scripts/web-libraries.sh PREFIX
# Does nothing when PREFIX already holds both. Fetching the sources needs
# Debian's source index: as root it is added when missing.
set -euo pipefail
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

if ! apt-get source --print-uris gmp mpfr4 >/dev/null 2>&1; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "apt knows no source packages: add a deb-src line for this release, or run as root" >&2
    exit 1
  fi
  # The same archive the system's packages come from, for its sources.
  . /etc/os-release
  cat >/etc/apt/sources.list.d/payback-sources.sources <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: ${VERSION_CODENAME}
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  apt-get update -qq >&2
fi
# apt checks each file against the signed source index before it is used.
apt-get source -qq --download-only gmp mpfr4 >&2 2>/dev/null
# dpkg-source cannot check the uploaders' signatures without Debian's
# keyring, and says so; apt has already checked every file's hash.
for package in gmp mpfr4; do
  dpkg-source -x "${package}"_*.dsc "${package%4}" >unpack.log 2>&1 || { cat unpack.log >&2; exit 1; }
done
jobs="${JOBS:-$(nproc)}"
# emcc's optimizer needs Debian's acorn, which a node not from Debian does
# not look for.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
# Plain C for any host: the "none" host has no assembly. GMP says that host
# is obsolete and that it cannot tell the float format; it needs neither.
flags="-O2 -ffp-contract=off -fno-fast-math"

echo "== GMP for WebAssembly" >&2
(
  cd gmp
  # Debian's source leaves the manual out; the build only needs its folder.
  if [ ! -f doc/Makefile.in ]; then
    mkdir -p doc
    printf 'all install check clean distclean:\n.PHONY: all install check clean distclean\n' >doc/Makefile.in
  fi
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
