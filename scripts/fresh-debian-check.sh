#!/usr/bin/env bash
# The README's two commands on a fresh Debian 12: builds a minimal bookworm
# root with debootstrap, copies this tree into it and runs ./payback.sh (a
# short session from a pipe, which must build and start the program) and
# ./test.sh there. Any package the install script leaves out fails one of
# them. Needs root; installs debootstrap when it is missing.
#
#   scripts/fresh-debian-check.sh           both commands, ./test.sh whole
#   scripts/fresh-debian-check.sh --short   ./test.sh's first suite and the
#                                           package check only, for CI's time
#
# The mirror is the one apt uses here, or PAYBACK_DEBIAN_MIRROR.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
short=no
[ "${1:-}" = "--short" ] && short=yes

[ "$(id -u)" -eq 0 ] || { echo "fresh-debian-check: needs root (for debootstrap and chroot)" >&2; exit 1; }
if ! command -v debootstrap >/dev/null; then
  . "$here/scripts/lib.sh"
  install_packages debootstrap
  rm -f "$install_log"
  trap - EXIT
fi

mirror="${PAYBACK_DEBIAN_MIRROR:-}"
if [ -z "$mirror" ]; then
  mirror="$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
    sed -n -e 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\) bookworm .*/\2/p' -e 's/^URIs: *\([^ ]*\/debian\)$/\1/p' | head -n 1)" || true
fi
mirror="${mirror:-http://deb.debian.org/debian}"

root="$(mktemp -d "${TMPDIR:-/tmp}/fresh-debian.XXXXXX")"
# The root directory of a system: every user must reach its files.
chmod 755 "$root"
cleanup() {
  echo "== fresh-debian: ended after $((SECONDS - started)) s" >&2
  for m in dev/pts dev proc sys; do umount -l "$root/$m" 2>/dev/null || true; done
  rm -rf --one-file-system "$root" "$root.tar" "$root.log"
}
started=$SECONDS
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
stage() { echo "== fresh-debian: $* ($((SECONDS - started)) s)" >&2; }

# The tree as a clean clone would have it, taken now: committed or not, but
# no builds.
tar -C "$here" --exclude=./build --exclude=./.git -cf "$root.tar" .

stage "debootstrap minbase bookworm from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 ||
  { tail -n 20 "$root.log" >&2; rm -f "$root.log"; exit 1; }
rm -f "$root.log"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"

mkdir -p "$root/src/payback"
tar -C "$root/src/payback" -xf "$root.tar"
rm -f "$root.tar"

in_root() { chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin TERM=xterm-256color "$@"; }

stage "./payback.sh"
# A whole session from a pipe: the report printed to a file shows that the
# program was built and ran.
in_root sh -c 'cd /src/payback && printf "1000\r0\r300\r100\r0\r\rS\rN\r" |
  PAYBACK_PRINTER=/tmp/fresh.prn ./payback.sh >/dev/null && test -s /tmp/fresh.prn' ||
  { echo "fresh-debian: ./payback.sh did not build and run the program" >&2; exit 1; }

if [ "$short" = yes ]; then
  stage "install-deps.sh, the check suite and the package (short form of ./test.sh)"
  in_root sh -c 'cd /src/payback && scripts/install-deps.sh &&
    cmake --preset check >/dev/null && cmake --build --preset check -j"$(nproc)" >/dev/null &&
    ctest --preset check -j"$(nproc)" &&
    scripts/check-package.sh' ||
    { echo "fresh-debian: the tests failed in a fresh root" >&2; exit 1; }
else
  stage "./test.sh"
  in_root sh -c 'cd /src/payback && ./test.sh' ||
    { echo "fresh-debian: ./test.sh failed in a fresh root" >&2; exit 1; }
fi
stage "both commands passed"
