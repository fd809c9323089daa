#!/usr/bin/env bash
# Makes docs/review.png, the picture of the demo's review page the README
# shows: pfcheck --html on a copy of examples/demo with a fixed date, taken
# by headless Chromium. Run it by hand when the page changes, and commit the
# picture; no test runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
command -v chromium >/dev/null || { echo "needs chromium (apt-get install chromium)" >&2; exit 1; }
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target pfcheck >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r examples/demo/. "$work"
(cd "$work" && "$OLDPWD/build/release/pfcheck" --html "$work/review.html" --page-date 2002-01-15 >/dev/null) || true
mkdir -p docs
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=1400,1000 \
  --screenshot="$PWD/docs/review.png" "file://$work/review.html" 2>/dev/null
echo "docs/review.png"
