#!/usr/bin/env bash
# Runs two builds of payback-lote on the same sheets and checks that both
# give the same output, the same messages and the same exit status, byte for
# byte: the summary, the year table, the printed reports and the chart
# files of --grafico (their names and their bytes). Made to show
# that the x87 path, the MPFR path and the Windows program agree.
#   scripts/compare-lote.sh [--buildings N] PROGRAM_A PROGRAM_B
# A program may be a command with words, e.g. "build/cross-windows/under-wine x/payback-lote.exe".
set -euo pipefail

buildings=2000
if [ "${1:-}" = "--buildings" ]; then
  buildings="${2:?number of buildings}"
  shift 2
fi
[ $# -eq 2 ] || { echo "usage: scripts/compare-lote.sh [--buildings N] PROGRAM_A PROGRAM_B" >&2; exit 2; }
read -r -a first <<<"$1"
read -r -a second <<<"$2"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A sheet in the spreadsheet's form (semicolons, decimal commas, CR LF, a
# header) with values of every form the reading takes, values that overflow,
# savings that never catch up, and rows it refuses; and the same in the
# other form (commas, decimal points), refused rows and all.
awk -v buildings="$buildings" -v dir="$work" 'BEGIN {
  srand(20261225)
  split("3.4028235E38 3.4028236E38 1E-40 1E-45 -0 .000000000000000001 128542230105306904E21 " \
        "332188690663315356E-21 848875727733507649E19 10.000 1,5 12a", special, " ")
  print "Edificio;Costo;Renta;Sin;Con;Incremento\r" >(dir "/semicolons.csv")
  for (b = 0; b < buildings; b++) {
    line = ""
    for (v = 0; v < 5; v++) {
      kind = int(rand() * 6)
      if (kind == 0) value = int(rand() * 100000)
      else if (kind == 1) value = sprintf("%.*f", int(rand() * 4), rand() * 20)
      else if (kind == 2) value = sprintf("%.3fE%d", rand() * 10, int(rand() * 80) - 40)
      else if (kind == 3) value = special[1 + int(rand() * length(special))]
      else value = sprintf("%.2f", rand() * 6000 - 1000)
      values[v] = value
    }
    semicolons = "\"Edificio " b "\""; commas = "Edificio " b
    for (v = 0; v < 5; v++) {
      s = values[v]; c = values[v]
      if (s !~ /,/) gsub(/\./, ",", s); else s = s "x"
      semicolons = semicolons ";" s; commas = commas "," c
    }
    print semicolons "\r" >(dir "/semicolons.csv")
    print commas >(dir "/commas.csv")
  }
}'

run() {
  local name="$1"; shift
  local options status
  mkdir -p "$work/$name"
  for sheet in semicolons commas; do
    for options in "" --tabla --informes; do
      status=0
      "$@" $options "$work/$sheet.csv" >"$work/$name/$sheet$options.out" 2>"$work/$name/$sheet$options.err" || status=$?
      echo "$status" >"$work/$name/$sheet$options.status"
    done
  done
  status=0
  "$@" --grafico "$work/$name/graficos" "$work/semicolons.csv" >/dev/null 2>"$work/$name/graficos.err" || status=$?
  echo "$status" >"$work/$name/graficos.status"
}

run first "${first[@]}"
run second "${second[@]}"
if ! diff -r "$work/first" "$work/second" >"$work/differences"; then
  echo "compare-lote: the two programs differ:" >&2
  head -c 4000 "$work/differences" >&2
  exit 1
fi
[ -s "$work/first/semicolons.out" ] || { echo "compare-lote: no output at all" >&2; exit 1; }
charts=$(find "$work/first/graficos" -name '*.svg' | wc -l)
[ "$charts" -gt 0 ] || { echo "compare-lote: no chart at all" >&2; exit 1; }
echo "compare-lote: $buildings buildings in two forms, three outputs each, and $charts charts, identical"
