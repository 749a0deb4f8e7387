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
target="$host"
configure=(./configure)
make_tool=(make)
configure_options=(--host="$host" CC="$host-gcc-posix")
gmp_options=()
build_gmp_and_mpfr "$prefix"
