#!/usr/bin/env bash
# scripts/install-deps.sh as a normal user: it asks sudo for the missing
# packages and says which; without sudo it names them and stops; without
# dpkg it names the libraries and lets the build go on. dpkg-query and sudo
# are stand-ins here, so nothing is installed. Run as root, it runs the
# script as the user nobody.
set -euo pipefail
script="${1:?path of install-deps.sh}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/nodpkg"

cat > "$work/bin/dpkg-query" <<'FAKE'
#!/bin/sh
# Every package is installed except libcairo2-dev.
for last; do :; done
[ "$last" = libcairo2-dev ] && exit 1
echo "install ok installed"
FAKE
cat > "$work/bin/sudo" <<FAKE
#!/bin/sh
echo "sudo \$*" >> "$work/sudo.log"
FAKE
chmod +x "$work/bin/dpkg-query" "$work/bin/sudo"
for tool in bash env grep id cat; do ln -s "$(command -v "$tool")" "$work/nodpkg/$tool"; done
cp "$script" "$work/install-deps.sh"
# The shell pieces it shares with the other build scripts go beside it.
cp "$(dirname "$script")/lib.sh" "$work/lib.sh"
chmod -R a+rwX "$work"

as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
  else
    "$@"
  fi
}
fail() { echo "FAILED: $*" >&2; exit 1; }

# sudo present: it is asked, after saying what is installed.
out="$(as_user env PATH="$work/bin:/usr/bin:/bin" bash "$work/install-deps.sh" --runtime-only 2>&1)" ||
  fail "with sudo the script failed: $out"
expected="Installing with sudo these Debian packages: libcairo2-dev
  updating the package lists...
  installing the packages...
  done"
[ "$out" = "$expected" ] || fail "with sudo it said: $out"
# Both stages wait for another apt's lock rather than fail at once.
grep -q '^sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=[0-9]* -q update$' "$work/sudo.log" ||
  fail "sudo was not asked to update: $(cat "$work/sudo.log")"
grep -q '^sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=[0-9]* -q install .* libcairo2-dev$' "$work/sudo.log" ||
  fail "sudo was not asked to install: $(cat "$work/sudo.log")"

# No sudo: the packages are named and the script stops.
rm "$work/bin/sudo"
if out="$(as_user env PATH="$work/bin:/usr/bin:/bin" bash "$work/install-deps.sh" --runtime-only 2>&1)"; then
  fail "without sudo the script went on"
fi
case "$out" in *"missing: libcairo2-dev"*) ;; *) fail "without sudo it said: $out" ;; esac

# No dpkg: the libraries are named and the build may go on.
out="$(as_user env PATH="$work/nodpkg" "$work/nodpkg/bash" "$work/install-deps.sh" 2>&1)" ||
  fail "without dpkg the script failed: $out"
case "$out" in "No dpkg here"*"Trying the build"*) ;; *) fail "without dpkg it said: $out" ;; esac
echo "install-deps.sh: sudo asked, packages named, no dpkg handled"
