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

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "These Debian packages are missing: ${missing[*]}" >&2
  echo "Install them as root with: apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "Installing ${as_root:+with sudo }these Debian packages: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
# apt's own progress goes to a log, shown only when a stage fails; one line
# per stage instead. Another apt or dpkg at work is waited for a while.
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
apt_get=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -q)
stage() {
  local what="$1"; shift
  echo "  $what..." >&2
  local tries=0
  until "$@" >"$log" 2>&1 </dev/null; do
    # A lock apt itself does not wait for (the lists' one, an older apt).
    if grep -q -i -e 'could not get lock' -e 'unable to acquire' -e 'unable to lock' "$log" && [ $tries -lt 60 ]; then
      [ $tries -eq 0 ] && echo "  waiting for another apt or dpkg to finish..." >&2
      tries=$((tries + 1))
      sleep 10
      continue
    fi
    tail -n 20 "$log" >&2
    echo "Could not install them; install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  done
}
stage "updating the package lists" "${apt_get[@]}" update
stage "installing the packages" "${apt_get[@]}" install -y --no-install-recommends "${missing[@]}"
echo "  done" >&2
