#!/usr/bin/env bash
# Builds the Debian package of payback into build/package/.
#
# The sources are copied to build/package/src first, so that the package
# build leaves the work tree as it was and its .deb lands under build/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$here/build/package"
version="$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)"
src="$out/src/payback-$version"

rm -rf "$out"
mkdir -p "$src"
if git -C "$here" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # What git tracks or would track: the build folders and ignored files stay out.
  (cd "$here" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -cf -) | tar -C "$src" -xf -
else
  (cd "$here" && tar --exclude=./build -cf - .) | tar -C "$src" -xf -
fi

echo "Building the package in $out (log: $out/build.log)" >&2
if ! (cd "$src" && dpkg-buildpackage -us -uc -b) >"$out/build.log" 2>&1; then
  tail -40 "$out/build.log" >&2
  exit 1
fi
# dpkg-buildpackage leaves its results beside the source folder.
mv "$out/src"/*.deb "$out/src"/*.buildinfo "$out/src"/*.changes "$out"/
rm -rf "$out/src"
ls "$out"/payback_"$version"_*.deb
