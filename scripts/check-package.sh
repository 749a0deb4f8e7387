#!/usr/bin/env bash
# Builds the Debian package and checks it: the files it installs, lintian
# without errors, and the packaged programs run from an unpacked copy.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deb="$("$here/scripts/package.sh")"
echo "== package $(basename "$deb")" >&2

expected='./usr/bin/payback
./usr/bin/payback-lote
./usr/bin/payback-pdf
./usr/share/doc/payback/changelog.gz
./usr/share/doc/payback/copyright
./usr/share/man/man1/payback-lote.1.gz
./usr/share/man/man1/payback-pdf.1.gz
./usr/share/man/man1/payback.1.gz'
files="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)"
if [ "$files" != "$expected" ]; then
  echo "The package's files are not the expected ones:" >&2
  diff <(echo "$expected") <(echo "$files") >&2 || true
  exit 1
fi

lintian --fail-on error "$deb" >&2

unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
version="$("$unpacked/usr/bin/payback" --version)"
[ "$version" = "payback $(dpkg-deb -f "$deb" Version)" ] || { echo "packaged payback --version: $version" >&2; exit 1; }
"$unpacked/usr/bin/payback-pdf" --version >/dev/null
"$unpacked/usr/bin/payback-lote" --version >/dev/null
# The packaged payback-pdf makes a PDF of a packaged payback's report.
(cd "$unpacked" &&
  printf '1000\r0\r300\r100\r0\r\rS\rN\r' | PAYBACK_PRINTER=informe.prn usr/bin/payback >/dev/null 2>&1 &&
  usr/bin/payback-pdf informe.pdf < informe.prn 2>/dev/null &&
  head -c 5 informe.pdf | grep -q '%PDF-') || { echo "the packaged programs do not print a PDF" >&2; exit 1; }
# The packaged payback-lote's reports make a PDF too.
(cd "$unpacked" &&
  printf 'Casa;1000;0;300;100;0\r\n' | usr/bin/payback-lote --informes | usr/bin/payback-pdf lote.pdf 2>/dev/null &&
  head -c 5 lote.pdf | grep -q '%PDF-') || { echo "the packaged payback-lote does not print a PDF" >&2; exit 1; }
echo "package: files, lintian and the unpacked programs checked" >&2
