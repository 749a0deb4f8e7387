#!/usr/bin/env bash
# Runs two builds of the program on the same typed sessions, without a
# terminal, and checks that both give the same last screen, the same printed
# report byte for byte and the same exit status. Made to show that the x87
# path, the MPFR path and a build for another processor agree.
#   scripts/compare-paths.sh [--sessions N] PROGRAM_A PROGRAM_B
# A program may be a command with words, e.g. "qemu-aarch64-static build/cross-aarch64/platform/unix/payback".
set -euo pipefail

sessions=300
if [ "${1:-}" = "--sessions" ]; then
  sessions="${2:?number of sessions}"
  shift 2
fi
[ $# -eq 2 ] || { echo "usage: scripts/compare-paths.sh [--sessions N] PROGRAM_A PROGRAM_B" >&2; exit 2; }
read -r -a first <<<"$1"
read -r -a second <<<"$2"
# The sessions run in a folder of their own: files named in the commands are
# taken from here.
absolute() {
  local word
  for word in "$@"; do
    if [ -e "$word" ]; then (cd "$(dirname "$word")" && printf '%s/%s\n' "$PWD" "$(basename "$word")"); else printf '%s\n' "$word"; fi
  done
}
mapfile -t first < <(absolute "${first[@]}")
mapfile -t second < <(absolute "${second[@]}")

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Five typed values per session, of every form the reader takes: whole
# numbers, decimals, exponents, 18 digits with large powers of ten, values
# that sit near a halfway point between two singles, radix forms, and
# values that overflow or fall below the normal single range.
awk -v sessions="$sessions" 'BEGIN {
  srand(20261222)
  split("128542230105306904E21 332188690663315356E-21 126333349788314710E-36 238209572872551452E-36 " \
        "729252693361634702E-54 735939913841147021E-54 848875727733507649E19 1E19 3.4028235E38 " \
        "3.4028236E38 1E-40 1E-45 &HFFFF &B101 -0 .000000000000000001", special, " ")
  for (s = 0; s < sessions; s++) {
    line = ""
    for (v = 0; v < 5; v++) {
      kind = int(rand() * 7)
      if (kind == 0) value = int(rand() * 1000000)
      else if (kind == 1) value = sprintf("%.*f", int(rand() * 8), rand() * 100000)
      else if (kind == 2) value = sprintf("%.*f", int(rand() * 4), rand() * 40 - 10)
      else if (kind == 3) {
        digits = ""
        for (d = 0; d < 18; d++) digits = digits int(rand() * 10)
        value = sprintf("%sE%d", digits, int(rand() * 40) - 60)
      }
      else if (kind == 4) value = sprintf("%.3fE%d", rand() * 10, int(rand() * 80) - 40)
      else if (kind == 5) value = special[1 + int(rand() * length(special))]
      else value = sprintf("%.2f", rand() * 300 - 150)
      line = line value "\r"
    }
    # Accept the values, print the report, and decline another calculation.
    print line "\rS\rN\r"
  }
}' >"$work/sessions"

run() {
  local name="$1"; shift
  local n=0 status
  mkdir -p "$work/$name"
  while IFS= read -r keys; do
    n=$((n + 1))
    status=0
    (cd "$work/$name" && printf '%s' "$keys" | PAYBACK_PRINTER="report.$n" "$@" \
       >"$work/$name/screen.$n" 2>"$work/$name/errors.$n") || status=$?
    echo "$status" >"$work/$name/status.$n"
  done <"$work/sessions"
}

start=$(date +%s)
run first "${first[@]}"
run second "${second[@]}"
if ! diff -r "$work/first" "$work/second" >"$work/differences"; then
  echo "compare-paths: the two programs differ:" >&2
  head -n 40 "$work/differences" >&2
  exit 1
fi
reports=$(find "$work/first" -name 'report.*' -size +0 | wc -l)
echo "compare-paths: $sessions sessions ($reports printed reports) identical in $(( $(date +%s) - start )) s"
