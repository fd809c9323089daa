#!/usr/bin/env bash
# Measures pfreport's speed and memory on generated input trees.
#
# The trees are generated once and cached in .bench/ (git ignores it; about
# 8 GB for the nine trees). On 100,000 persons and 12 sheets of 1,000,000
# rows, pfreport (console to /dev/null), `wc -l` over the sheets (the
# raw-scan floor) and a one-line awk summing columns 2 to 4 per key run on
# the same bytes; each figure is the median of several runs. A second table
# shows time and memory against the number of persons, with the sheets' rows
# in random key order and sorted by key, and against the rows per sheet; a
# third compares consecutive keys with keys that share their low bits; the
# next times pfcheck on the largest tree, without and with its page; then
# pfimport of that tree's list and sheets taken as exports, its peak memory
# bounded by a row, not the rows; pfcheck --all's text and JSON
# document on 12 sheets of 100,000 rows; and pfimport of a staff workbook
# and a year's payroll workbook (.xlsx as LibreOffice saves them, made once
# by bench/make_workbooks.py) beside the same data as CSV.
# The desk's figures (scripts/bench.sh desk [RUNS] alone, or after the
# rest): on 10,000 persons and 12 sheets of 10,000 rows, pfdesk's page in
# headless Chromium from the address to its first view and from asking for
# the check to its findings (bench/desk_bench.mjs), pfdesk's peak memory,
# and pfcheck's time and memory on the same tree, without and with --all
# --html (what the desk's check keeps).
# Usage: scripts/bench.sh [desk] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
deskOnly=false
if [ "${1:-}" = desk ]; then deskOnly=true; shift; fi
runs=${1:-3}
scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" --target pfreport pfcheck pfimport pfdesk generate_tree measure >/dev/null
binary=$PWD/build/release/pfreport
checker=$PWD/build/release/pfcheck
importer=$PWD/build/release/pfimport
measure=$PWD/build/release/bench/measure

tree() {  # persons rows [order [key step]] -> path of the cached tree
  local order=${3:-shuffled} step=${4:-0}
  local dir=.bench/p$1-r$2
  [ "$order" = shuffled ] || dir=$dir-$order
  [ "$step" = 0 ] || dir=$dir-step$step
  # The marker names the generator's version: a tree of an older one is made again.
  if [ ! -f "$dir/complete-2" ]; then
    rm -rf "$dir"
    build/release/bench/generate_tree "$dir" "$1" "$2" "$order" "$step"
    touch "$dir/complete-2"
  fi
  echo "$PWD/$dir"
}

sheets_mb() { du -cb "$1"/zarplata/vedzar.* | tail -n 1 | awk '{printf "%.0f", $1 / 1e6}'; }
sheet_files() { for m in 1 2 3 4 5 6 7 8 9 10 11 12; do echo "zarplata/vedzar.$m"; done; }

desk() {
  echo "pfdesk on 10,000 persons and 12 sheets of 10,000 rows ($runs runs; the median)"
  local dir scratch
  dir=$(tree 10000 10000)
  scratch=$(mktemp -d)
  for _ in $(seq "$runs"); do
    node bench/desk_bench.mjs "$(command -v chromium)" "$PWD/build/release/pfdesk" "$dir"
  done >"$scratch/desk"
  median() { grep "^$1 " "$scratch/desk" | awk '{print $2}' | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
  printf '%-36s %10s\n' "first view of the page" "$(median first-view-ms) ms"
  printf '%-36s %10s\n' "the check's findings shown" "$(median check-ms) ms"
  printf '%-36s %10s\n' "pfdesk's peak RSS" "$(($(median pfdesk-peak-kb) / 1024)) MB"
  for options in "" "--all --html $scratch/review.html"; do
    # shellcheck disable=SC2086
    (cd "$dir" && /usr/bin/time -f "%e %M" -o "$scratch/time" "$checker" $options >/dev/null) || true
    read -r t m < <(tail -n 1 "$scratch/time")  # after time's line on pfcheck's status 1
    printf '%-36s %10s %10s\n' "pfcheck${options:+ --all --html}" "$t s" "$((m / 1024)) MB"
  done
  rm -rf "$scratch"
}
if $deskOnly; then
  desk
  exit 0
fi

echo "machine: $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo)," \
  "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
echo

big=$(tree 100000 1000000)
cd "$big"
mb=$(sheets_mb .)
read -r t_pf m_pf < <("$measure" "$runs" /dev/null "$binary")
read -r t_wc _ < <("$measure" "$runs" /dev/null wc -l $(sheet_files))
read -r t_awk m_awk < <("$measure" "$runs" /dev/null awk -F, '{a[$1]+=$2+$3+$4} END{for(k in a) print k, a[k]}' $(sheet_files))
cd - >/dev/null
echo "100,000 persons, 12 sheets of 1,000,000 rows: $mb MB of sheets"
printf '%-10s %10s %10s %12s %12s %14s\n' command seconds MB/s "x wc -l" "awk / x" "peak RSS MB"
awk -v mb="$mb" -v pf="$t_pf" -v wc="$t_wc" -v aw="$t_awk" -v mpf="$m_pf" -v maw="$m_awk" 'BEGIN {
  printf "%-10s %10.2f %10.0f %12.1f %12.1f %14.0f\n", "pfreport", pf, mb / pf, pf / wc, aw / pf, mpf / 1024
  printf "%-10s %10.2f %10.0f %12.1f %12s %14s\n", "wc -l", wc, mb / wc, 1, "", ""
  printf "%-10s %10.2f %10.0f %12.1f %12.1f %14.0f\n", "awk", aw, mb / aw, aw / wc, 1, maw / 1024
}'
echo

echo "pfreport against persons, key order and rows per sheet"
printf '%-10s %-10s %-12s %10s %10s %10s %14s\n' persons "key order" "rows/sheet" "sheets MB" seconds MB/s "peak RSS MB"
row() {  # persons rows order
  local dir mb t m
  dir=$(tree "$1" "$2" "$3")
  mb=$(sheets_mb "$dir")
  read -r t m < <(cd "$dir" && "$measure" "$runs" /dev/null "$binary")
  awk -v p="$1" -v o="$3" -v r="$2" -v mb="$mb" -v t="$t" -v m="$m" \
    'BEGIN { printf "%-10s %-10s %-12s %10.0f %10.2f %10.0f %14.0f\n", p, o, r, mb, t, mb / t, m / 1024 }'
}
for persons in 1000 100000 1000000; do
  for order in shuffled ordered; do
    row "$persons" 1000000 "$order"
  done
done
row 100000 100000 shuffled
echo

echo "pfreport against keys that share their low bits (32,767 persons, 12 sheets of 1,000,000 rows)"
printf '%-28s %10s %14s\n' keys seconds "peak RSS MB"
for step in 0 65536; do
  dir=$(tree 32767 1000000 shuffled "$step")
  read -r t m < <(cd "$dir" && "$measure" "$runs" /dev/null "$binary")
  label="consecutive"
  [ "$step" = 0 ] || label="multiples of $step"
  awk -v l="$label" -v t="$t" -v m="$m" 'BEGIN { printf "%-28s %10.2f %14.0f\n", l, t, m / 1024 }'
done
echo

echo "pfcheck on 100,000 persons and 12 sheets of 1,000,000 rows (one run each; pfreport's time above)"
dir=$(tree 100000 1000000)
scratch=$(mktemp -d)
printf '%-16s %10s %12s %14s %12s\n' "" seconds "x pfreport" "peak RSS MB" "page MB"
for page in no yes; do
  options=()
  [ "$page" = yes ] && options=(--html "$scratch/review.html")
  # pfcheck exits 1 on a tree with findings, so it is timed by /usr/bin/time.
  (cd "$dir" && /usr/bin/time -f "%e %M" -o "$scratch/time" "$checker" "${options[@]}" >/dev/null) || true
  read -r t m < <(tail -n 1 "$scratch/time")  # after time's line on pfcheck's status 1
  size=0
  [ "$page" = yes ] && size=$(stat -c %s "$scratch/review.html")
  awk -v l="pfcheck$([ "$page" = yes ] && echo " --html")" -v t="$t" -v pf="$t_pf" -v m="$m" -v p="$size" \
    'BEGIN { printf "%-16s %10.2f %12.1f %14.0f %12s\n", l, t, t / pf, m / 1024, p ? sprintf("%.1f", p / 1e6) : "" }'
done
rm -rf "$scratch"
echo

echo "pfimport of the same tree's list and 12 sheets as exports, into an empty folder (one run)"
scratch=$(mktemp -d)
timing=$(mktemp)
arguments=(--list "$dir/gotprog/ok/cpisok")
for m in $(seq 1 12); do arguments+=(--month "$m" "$dir/zarplata/vedzar.$m"); done
(cd "$scratch" && /usr/bin/time -f "%e %M" -o "$timing" "$importer" "${arguments[@]}" >/dev/null)
read -r t m <"$timing"
printf '%-16s %10s %12s %14s\n' "" seconds "x pfreport" "peak RSS MB"
awk -v t="$t" -v pf="$t_pf" -v m="$m" 'BEGIN { printf "%-16s %10.2f %12.1f %14.0f\n", "pfimport", t, t / pf, m / 1024 }'
rm -rf "$scratch" "$timing"
echo

echo "pfcheck --all on 100,000 persons and 12 sheets of 100,000 rows: the text and the JSON document (one run each)"
dir=$(tree 100000 100000)
scratch=$(mktemp -d)
printf '%-16s %10s %14s %12s\n' "" seconds "peak RSS MB" "output MB"
for json in no yes; do
  options=(--all)
  [ "$json" = yes ] && options=(--json --all)
  (cd "$dir" && /usr/bin/time -f "%e %M" -o "$scratch/time" "$checker" "${options[@]}" >"$scratch/out") || true
  read -r t m < <(tail -n 1 "$scratch/time")  # after time's line on pfcheck's status 1
  size=$(stat -c %s "$scratch/out")
  awk -v l="pfcheck ${options[*]}" -v t="$t" -v m="$m" -v s="$size" \
    'BEGIN { printf "%-16s %10.2f %14.0f %12.1f\n", l, t, m / 1024, s / 1e6 }'
done
rm -rf "$scratch"
echo
echo "pfimport of workbooks as LibreOffice saves them beside the same data as CSV: a staff list of 100,000"
echo "persons and a payroll of 12 sheets of 100,000 rows (RUNS alternating runs each, medians)"
# Made once by bench/make_workbooks.py: the CSV files, and flat OpenDocument
# files that LibreOffice (headless, a profile of its own) saves as .xlsx.
books=.bench/workbooks-p100000-r100000
if [ ! -f "$books/complete-1" ]; then
  rm -rf "$books"
  mkdir -p "$books"
  /usr/bin/python3 bench/make_workbooks.py "$books" 100000 100000
  soffice -env:UserInstallation="file://$PWD/$books/soffice-profile" --headless --convert-to xlsx \
    --outdir "$books" "$books/staff.fods" "$books/payroll.fods" >/dev/null 2>&1
  rm -rf "$books"/*.fods "$books/soffice-profile"
  touch "$books/complete-1"
fi
books=$PWD/$books
csv_arguments=(--list "$books/staff.csv")
for m in $(seq 1 12); do csv_arguments+=(--month "$m" "$books/payroll-$(printf %02d "$m").csv"); done
scratch=$(mktemp -d)
: >"$scratch/csv"
: >"$scratch/xlsx"
for run in $(seq 1 "$runs"); do
  for form in csv xlsx; do
    rm -rf "$scratch/out" && mkdir "$scratch/out"
    if [ "$form" = csv ]; then arguments=("${csv_arguments[@]}"); else arguments=("$books/staff.xlsx" "$books/payroll.xlsx"); fi
    /usr/bin/time -f "%e %M" -a -o "$scratch/$form" "$importer" -C "$scratch/out" "${arguments[@]}" >/dev/null
  done
done
median_of() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
t_csv=$(cut -d' ' -f1 "$scratch/csv" | median_of)
t_xlsx=$(cut -d' ' -f1 "$scratch/xlsx" | median_of)
m_csv=$(cut -d' ' -f2 "$scratch/csv" | sort -n | tail -n 1)
m_xlsx=$(cut -d' ' -f2 "$scratch/xlsx" | sort -n | tail -n 1)
printf '%-24s %10s %12s %14s %12s\n' "" seconds "x CSV" "peak RSS MB" "files MB"
size() { du -cb "$@" | tail -n 1 | awk '{printf "%.0f", $1 / 1e6}'; }
awk -v t="$t_csv" -v m="$m_csv" -v s="$(size "$books"/*.csv)" \
  'BEGIN { printf "%-24s %10.2f %12.1f %14.0f %12s\n", "CSV (13 files)", t, 1, m / 1024, s }'
awk -v t="$t_xlsx" -v c="$t_csv" -v m="$m_xlsx" -v s="$(size "$books"/*.xlsx)" \
  'BEGIN { printf "%-24s %10.2f %12.1f %14.0f %12s\n", "xlsx (2 workbooks)", t, t / c, m / 1024, s }'
rm -rf "$scratch"
echo
desk
