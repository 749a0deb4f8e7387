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
# emcc's optimizer needs Debian's acorn, which a node not from Debian does
# not look for.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
target=WebAssembly
configure=(emconfigure ./configure)
make_tool=(emmake make)
# Plain C for any host: the "none" host has no assembly. GMP says that host
# is obsolete and that it cannot tell the float format; it needs neither.
configure_options=(--host=none CFLAGS="-O2 -ffp-contract=off -fno-fast-math")
gmp_options=(--disable-assembly)
build_gmp_and_mpfr "$prefix"
