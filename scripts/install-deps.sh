#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
# As root it runs apt-get; as a normal user it asks sudo to, saying what it
# installs; without sudo it names the packages and stops. On a system
# without dpkg it names the libraries needed and lets the build try.
#
#   scripts/install-deps.sh                 everything: build, tests, package
#   scripts/install-deps.sh --runtime-only  what building the programs needs
set -euo pipefail

# The programs: payback, and payback-pdf with cairo and its font; the
# terminal descriptions beyond the few a minimal system has.
runtime=(cmake make g++ pkg-config libncurses-dev libmpfr-dev libcairo2-dev libfontconfig-dev
         fonts-dejavu-core ncurses-term)
# The tests (the printing recipes page with less), the fuzzers and the
# benchmarks.
testing=(libvterm-dev libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev
         poppler-utils mandoc strace less python3)
# The Debian package.
packaging=(build-essential dpkg-dev debhelper fakeroot lintian)

packages=("${runtime[@]}" "${testing[@]}" "${packaging[@]}")
if [ "${1:-}" = "--runtime-only" ]; then
  packages=("${runtime[@]}")
fi

if ! command -v dpkg-query >/dev/null 2>&1; then
  cat >&2 <<'TEXT'
No dpkg here, so nothing is installed. The build needs a C++20 compiler,
CMake 3.25 or later, pkg-config, ncursesw and MPFR; payback-pdf needs cairo,
fontconfig and the DejaVu Sans Mono font; the tests need GoogleTest,
libvterm, poppler's pdftotext and mandoc. Trying the build with what is here.
TEXT
  exit 0
fi

. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
find_missing_packages "${packages[@]}"
install_packages "${missing[@]}"
