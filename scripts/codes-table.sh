#!/usr/bin/env bash
# Writes the table of pfcheck's finding codes into README.md, and in Russian
# into README.ru.md, between their markers, from the check's rule table
# (pfcheck --lang en|ru --list-codes=markdown).
# Usage: scripts/codes-table.sh [PFCHECK]   (default build/release/pfcheck)
set -euo pipefail
cd "$(dirname "$0")/.."
pfcheck=${1:-build/release/pfcheck}
begin='<!-- codes: made by scripts/codes-table.sh -->'
end='<!-- end of codes -->'
# README.md in English, README.ru.md in Russian: the same rule table.
for lang in en ru; do
  readme=README.md
  [ "$lang" = ru ] && readme=README.ru.md
  table=$("$pfcheck" --lang "$lang" --list-codes=markdown)
  TABLE="$table" awk -v begin="$begin" -v end="$end" '
    $0 == begin { print; print ENVIRON["TABLE"]; skipping = 1; next }
    $0 == end { skipping = 0 }
    !skipping { print }
  ' "$readme" > "$readme.new"
  mv "$readme.new" "$readme"
done
