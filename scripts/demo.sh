#!/usr/bin/env bash
# Builds pfreport and runs it on a copy of the demo tree in a scratch folder,
# so the checkout stays clean, then shows the console and both outputs
# decoded from CP866 to UTF-8.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" --target pfreport >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r examples/demo/. "$work"
binary=$PWD/build/release/pfreport

status=0
(cd "$work" && "$binary" >console.txt) || status=$?
decode() { iconv -f cp866 -t utf-8 "$1" | tr -d '\r'; }
echo "== console"
decode "$work/console.txt"
echo "== exit status: $status"
echo "== out.txt"
decode "$work/out.txt"
echo "== hand.txt ($(wc -c <"$work/hand.txt") bytes)"
decode "$work/hand.txt"
