#!/usr/bin/env bash
# Writes the table of pfcheck's finding codes into README.md, between its
# markers, from the check's rule table (pfcheck --list-codes=markdown).
# Usage: scripts/codes-table.sh [PFCHECK]   (default build/release/pfcheck)
set -euo pipefail
cd "$(dirname "$0")/.."
pfcheck=${1:-build/release/pfcheck}
table=$("$pfcheck" --lang en --list-codes=markdown)
begin='<!-- codes: made by scripts/codes-table.sh -->'
end='<!-- end of codes -->'
TABLE="$table" awk -v begin="$begin" -v end="$end" '
  $0 == begin { print; print ENVIRON["TABLE"]; skipping = 1; next }
  $0 == end { skipping = 0 }
  !skipping { print }
' README.md > README.md.new
mv README.md.new README.md
