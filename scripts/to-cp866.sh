#!/usr/bin/env bash
# Converts a text file to what pfreport reads: CP866 with CR LF line ends.
#   scripts/to-cp866.sh [--from utf-8|windows-1251] IN OUT
# The input is UTF-8 (a byte-order mark at its start is dropped) or, when it
# is not valid UTF-8 or --from says so, Windows-1251, as spreadsheets write.
# A character CP866 cannot hold stops the conversion with the file and line;
# OUT is written only when the whole file converted.
set -euo pipefail

from=""
if [ "${1:-}" = --from ]; then
  from=$2
  shift 2
fi
if [ $# -ne 2 ]; then
  echo "usage: $0 [--from utf-8|windows-1251] IN OUT" >&2
  exit 2
fi
in=$1
out=$2
[ -r "$in" ] || { echo "to-cp866.sh: cannot read $in" >&2; exit 1; }

if [ -z "$from" ]; then
  if iconv -f utf-8 -t utf-8 "$in" >/dev/null 2>&1; then from=utf-8; else from=windows-1251; fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No byte-order mark, no CR: line ends are made anew below.
if [ "$from" = utf-8 ]; then
  sed '1s/^\xEF\xBB\xBF//' "$in" | tr -d '\r' >"$work/text"
else
  tr -d '\r' <"$in" >"$work/text"
fi

if ! iconv -f "$from" -t cp866 "$work/text" >"$work/cp866" 2>"$work/error"; then
  # iconv names the byte offset where it stopped; the line is counted from it.
  position=$(grep -oE 'position [0-9]+' "$work/error" | grep -oE '[0-9]+' || echo 0)
  line=$(( $(head -c "$position" "$work/text" | tr -cd '\n' | wc -c) + 1 ))
  echo "to-cp866.sh: $in:$line: a character that CP866 cannot hold (read as $from)" >&2
  exit 1
fi
sed 's/$/\r/' "$work/cp866" >"$work/dos"
mv "$work/dos" "$out"
