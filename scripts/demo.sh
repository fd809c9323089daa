#!/usr/bin/env bash
# Builds pfreport and pfcheck and runs them on a copy of the demo tree in a
# scratch folder, so the checkout stays clean: shows the first input lines,
# then pfcheck (who is left out of the report and why), then pfreport's
# console and both outputs, all decoded from CP866 to UTF-8.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target pfreport pfcheck >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r examples/demo/. "$work"
binary=$PWD/build/release/pfreport
checker=$PWD/build/release/pfcheck

decode() { iconv -f cp866 -t utf-8 "$1" | tr -d '\r'; }
echo "== the input: the first lines of the list and of January's sheet, decoded from CP866"
decode "$work/gotprog/ok/cpisok" | head -n 3
decode "$work/zarplata/vedzar.1" | head -n 3
echo "== pfcheck: what the rules do with the demo files"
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
echo "== the programs are build/release/pfreport and build/release/pfcheck"
