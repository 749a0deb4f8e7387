#!/usr/bin/env bash
# payback-pdf over 1, 1,000 and 20,000 reports of five rows each (one page
# per report): the wall-clock time of one run and its peak resident memory
# (the kernel's high-water mark, from GNU time's %M), to show that memory
# stays flat however long the input is.
#
#   bench/report_pdf_scale.sh BUILD_FOLDER
set -euo pipefail
build="$(cd "${1:?build folder}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# 1000 at 0 %, fuel 300 and 100, no growth: paid back in year 4.
printf '1000\r0\r300\r100\r0\r\rS\rN\r' |
  (cd "$work" && PAYBACK_PRINTER=one.prn "$build/platform/unix/payback" >/dev/null 2>&1)
size="$(wc -c < "$work/one.prn")"

for count in 1 1000 20000; do
  # The spool file of `count` reports, made by doubling.
  cp "$work/one.prn" "$work/many.prn"
  made=1
  while ((made * 2 <= count)); do
    cat "$work/many.prn" "$work/many.prn" > "$work/twice.prn"
    mv "$work/twice.prn" "$work/many.prn"
    made=$((made * 2))
  done
  if ((made < count)); then
    head -c $(((count - made) * size)) "$work/many.prn" > "$work/rest.prn"
    cat "$work/rest.prn" >> "$work/many.prn"
  fi
  rm -f "$work/out.pdf"
  /usr/bin/time -f '%e %M' -o "$work/figures" \
    "$build/report_pdf/payback-pdf" "$work/out.pdf" < "$work/many.prn" 2>/dev/null
  read -r seconds kib < "$work/figures"
  printf '  %-44s %8.2f s %8.1f MiB  (%s bytes in, %s bytes of PDF)\n' \
    "payback-pdf, $count report(s)" "$seconds" "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" \
    "$(wc -c < "$work/many.prn")" "$(wc -c < "$work/out.pdf")"
done
