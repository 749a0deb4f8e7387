#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
# As root it runs apt-get; otherwise it names the packages and stops.
set -euo pipefail

packages=(cmake make g++ pkg-config libncurses-dev libmpfr-dev libvterm-dev
          libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev)
if [ "${1:-}" = "--runtime-only" ]; then
  packages=(cmake make g++ pkg-config libncurses-dev libmpfr-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >&2
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
else
  echo "These Debian packages are missing: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
