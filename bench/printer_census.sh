#!/usr/bin/env bash
# A census of the printer's writes: the program runs a session in batch use
# under strace, and every write to the printer target is counted, with the
# bytes it took and the report's lines beside them. Counts, not times. A
# write refused because a command's pipe is full (its reader is behind) is
# counted apart: it is tried again once the pipe has room.
#
#   bench/printer_census.sh [PATH_TO_PAYBACK]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
payback="$(realpath "${1:-$here/build/bench/platform/unix/payback}")"
if ! command -v strace >/dev/null; then
  echo "== printer writes: skipped, strace is not installed"
  exit 0
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The worked session (12 rows) and the longest table (101 rows).
worked='10000\r8\r3000\r1500\r5\r\rS\rN\r'
longest='1000\r0\r100\r300\r0\r\rS\rN\r'

# One census: the keys, the printer, how its writes are named in the trace
# and the file that ends up holding the report.
census() {
  local label="$1" keys="$2" printer="$3" target="$4" report="$5"
  rm -f "$work"/*.prn "$work/trace.txt"
  (cd "$work" && printf "$keys" |
     PAYBACK_PRINTER="$printer" strace -y -o trace.txt "$payback" >/dev/null 2>errors.txt)
  # The traced process only: a command's own writes are not the program's.
  awk -v target="$target" -v label="$label" -v report="$work/$report" '
    /^write\(/ {
      if (index($0, target) == 0) next
      writes++
      if ($0 ~ /= -1 EAGAIN/) { refused++; next }
      n = $NF; if (n > 0) bytes += n
    }
    /^[a-z_0-9]+\(/ { calls++ }
    END {
      lines = 0
      while ((getline line < report) > 0) lines++
      taking = writes - refused
      printf "  %-32s %4d lines %5d writes (%d refused: the pipe full) %6d bytes  %4.1f %% of %d syscalls  taking writes <= lines: %s\n",
             label, lines, writes, refused, bytes, calls ? 100 * writes / calls : 0, calls, taking <= lines ? "met" : "MISSED"
    }' "$work/trace.txt"
}

echo "== printer writes (strace, batch use)"
census "worked session, file" "$worked" report.prn "report.prn>" report.prn
census "worked session, |cat > out.prn" "$worked" "|cat > out.prn" "pipe:" out.prn
census "101 rows, file" "$longest" report.prn "report.prn>" report.prn
census "101 rows, |cat > out.prn" "$longest" "|cat > out.prn" "pipe:" out.prn
