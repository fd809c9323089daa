#!/usr/bin/env bash
# Builds pfimport, pfcheck, pfreport and pfdesk and runs the first three in a scratch folder, so
# the checkout stays clean: copies the spreadsheet export examples/export
# there (a list and twelve payroll sheets, Windows-1251, semicolons), shows
# its first lines, imports it (pfimport says what it changed), shows the
# first lines of the imported list and sheet, then pfcheck (who is left out
# of the report and why), then pfreport's console and both outputs, all
# decoded to UTF-8.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target pfreport pfcheck pfimport pfdesk >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r examples/export/. "$work"
binary=$PWD/build/release/pfreport
checker=$PWD/build/release/pfcheck
importer=$PWD/build/release/pfimport

echo "== the export: the first lines of the list and of January's sheet, decoded from Windows-1251"
iconv -f cp1251 -t utf-8 "$work/list.csv" | tr -d '\r' | head -n 3
iconv -f cp1251 -t utf-8 "$work/payroll-01.csv" | tr -d '\r' | head -n 4
echo "== pfimport: the export written as the list and the sheets"
months=()
for n in $(seq 1 12); do months+=(--month "$n" "payroll-$(printf %02d "$n").csv"); done
(cd "$work" && "$importer" --list list.csv "${months[@]}")

decode() { iconv -f cp866 -t utf-8 "$1" | tr -d '\r'; }
echo "== the imported files: the first lines of the list and of January's sheet, decoded from CP866"
decode "$work/gotprog/ok/cpisok" | head -n 3
decode "$work/zarplata/vedzar.1" | head -n 3
echo "== pfcheck: what the rules do with the imported files"
(cd "$work" && "$checker" 2>&1) || true

status=0
(cd "$work" && "$binary" >console.txt) || status=$?
echo "== pfreport console"
decode "$work/console.txt"
echo "== exit status: $status"
echo "== out.txt"
decode "$work/out.txt"
echo "== hand.txt ($(wc -c <"$work/hand.txt") bytes)"
decode "$work/hand.txt"
echo "== the programs are build/release/pfimport, build/release/pfcheck and build/release/pfreport;"
echo "   build/release/pfdesk -C FOLDER leads through the same year in your browser"
