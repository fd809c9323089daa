#!/usr/bin/env bash
# Cross-builds the Windows x86-64 programs (pfreport.exe, pfcheck.exe,
# pfimport.exe, pfdesk.exe) on Debian with mingw-w64, linked statically, into
# build/windows, and packs them with the READMEs (README.txt and
# README.ru.txt: UTF-8 with a byte-order mark and CR LF line ends, as a
# Windows editor shows it) and the demo export (examples/export) into
# dist/pfreport-VERSION-win64.zip.
# toml++ and nlohmann-json come as headers from Debian's packages; SHA-256 is
# the system's (BCrypt) and zlib is Debian's mingw-w64 build (libz-mingw-w64-dev),
# so no library is built for Windows.
#
# --tests also builds the GoogleTest suite for Windows (Debian's googletest
# sources, built by the same toolchain) and runs it under Wine: every test
# but the POSIX-only ones (suites named Posix..., not built for Windows);
# it ends with the line "windows tests: N passed, N failed, N skipped".
# --wine runs the programs under Wine: pfreport.exe --version, then
# each program on the examples and on a generated tree, whose outputs must be
# the Linux build's bytes, and pfdesk.exe serving the page's year to the Linux
# Chromium (tests/browser/desk_page.mjs), whose folder must be the Linux
# pfdesk's bytes (build/dev, or the build folder in
# PFREPORT_LINUX_BUILD, its programs built here if missing): a line
# "same: WHAT" or "DIFFERENT: WHAT" each. Wine runs in its own prefix,
# build/wine, without a display, quiet. Exits non-zero when anything failed.
set -euo pipefail
cd "$(dirname "$0")/.."

wine=false
tests=false
for argument in "$@"; do
  case $argument in
    --wine) wine=true ;;
    --tests) tests=true ;;
    *) echo "usage: scripts/windows.sh [--tests] [--wine]" >&2; exit 2 ;;
  esac
done
jobs=$(nproc)
[ "$jobs" -le 2 ] || jobs=2  # the machine's two cores are shared

packages=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev cmake make libtomlplusplus-dev nlohmann-json3-dev libboost-dev zip)
$tests && packages+=(googletest)
{ $wine || $tests; } && packages+=(wine wine64)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The header-only libraries, alone in one folder, so that the cross compiler
# never sees the build machine's /usr/include.
headers=build/windows-headers
mkdir -p "$headers"
ln -sfn /usr/include/toml++ "$headers/toml++"
ln -sfn /usr/include/nlohmann "$headers/nlohmann"
ln -sfn /usr/include/boost "$headers/boost"  # Beast and Asio, header-only: pfdesk's HTTP server

targets=(pfreport pfcheck pfimport pfdesk)
$tests && targets+=(pfreport_tests)
# -O2 as the Linux build has: g++ 12 at -O3 warns wrongly (-Wrestrict) in
# std::string concatenation.
cmake --no-warn-unused-cli -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DPFREPORT_WERROR=ON -DBUILD_TESTING="$($tests && echo ON || echo OFF)" -DPFREPORT_HEADER_DIR="$PWD/$headers" \
  >build/windows-configure.log
cmake --build build/windows -j"$jobs" --target "${targets[@]}"
ls -l build/windows/*.exe

# The zip: one folder, pfreport-VERSION-win64, holding the programs, the
# READMEs in English and Russian for a Windows editor and the demo export.
version=$(sed -nE 's/^project\(pfreport VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
package=pfreport-$version-win64
rm -rf "build/windows-dist/$package"
mkdir -p "build/windows-dist/$package/examples" dist
cp build/windows/pfreport.exe build/windows/pfcheck.exe build/windows/pfimport.exe build/windows/pfdesk.exe "build/windows-dist/$package/"
{ printf '\xEF\xBB\xBF'; sed 's/\r*$/\r/' README.md; } >"build/windows-dist/$package/README.txt"
{ printf '\xEF\xBB\xBF'; sed 's/\r*$/\r/' README.ru.md; } >"build/windows-dist/$package/README.ru.txt"
cp -r examples/export "build/windows-dist/$package/examples/export"
rm -f "dist/$package.zip"
(cd build/windows-dist && zip -qrX "../../dist/$package.zip" "$package")
echo "dist/$package.zip"

{ $wine || $tests; } || exit 0
# Wine's own prefix, no display, no messages, and no offer to install Mono
# or Gecko (a dialog): nothing here needs them.
export WINEPREFIX="$PWD/build/wine" WINEDEBUG=-all DISPLAY= WINEDLLOVERRIDES="mscoree,mshtml="
status=0

if $tests; then
  log=build/windows-tests.log
  # A hung test ends the run after 20 minutes rather than never. The suite
  # runs under script(1), on a terminal of its own, so that Wine gives it a
  # console (WindowsConsole reads one back); that terminal's screen goes
  # nowhere, the suite's output to the log.
  suite="timeout 1200 wine build/windows/pfreport_tests.exe --gtest_brief=1 >'$log' 2>&1"
  if command -v script >/dev/null; then
    script -qec "$suite" /dev/null </dev/null >/dev/null 2>&1 || status=1
  else
    eval "$suite" || status=1
  fi
  # gtest's summary: how many passed, skipped (each with its reason above)
  # and failed; a run that ended early has none.
  grep -E '^\[  (FAILED|SKIPPED) \]|Skipped$' -A1 "$log" | grep -v '^--$' | cut -c1-300 || true
  ran=$(sed -nE 's/^\[==========\] ([0-9]+) tests? from .* ran\..*/\1/p' "$log")
  passing=$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?\..*/\1/p' "$log")
  skipping=$(sed -nE 's/^\[  SKIPPED \] ([0-9]+) tests?[.,].*/\1/p' "$log")
  if [ -z "$ran" ]; then
    tail -n 30 "$log"
    echo "windows tests: 0 passed, 1 failed, 0 skipped (the suite did not finish; $log)"
    status=1
  else
    echo "windows tests: ${passing:-0} passed, $((ran - ${passing:-0} - ${skipping:-0})) failed, ${skipping:-0} skipped"
  fi
fi

$wine || exit $status
wine build/windows/pfreport.exe --version

# Each build runs in a copy of its own, through -C, and what it leaves must
# be the same bytes: the demo's outputs and console, pfcheck's JSON on the
# demo (its SHA-256 is BCrypt's on Windows), its text and review page on the
# mistakes tree, and pfimport's console and the folder it writes from the export,
# from the export saved as .xlsx and as .ods too.
# A generated tree of 2,000 persons and 12 sheets of 40,000 rows has more
# credited rows than stay in memory, so the temporary accrual file is used.
linux=${PFREPORT_LINUX_BUILD:-build/dev}
if [ ! -x "$linux/pfreport" ] || [ ! -x "$linux/pfcheck" ] || [ ! -x "$linux/pfimport" ] || [ ! -x "$linux/pfdesk" ] ||
   [ ! -x "$linux/bench/generate_tree" ]; then
  { [ -f "$linux/CMakeCache.txt" ] || cmake -S . -B "$linux"; } >/dev/null
  cmake --build "$linux" -j"$jobs" --target pfreport pfcheck pfimport pfdesk generate_tree >/dev/null
fi
rm -rf build/wine-compare/large
"$linux/bench/generate_tree" build/wine-compare/large 2000 40000 shuffled 1 >/dev/null
compare() {  # what, the Linux build's, the Windows build's
  if diff -r "$2" "$3" >/dev/null; then
    echo "same: $1"
  else
    echo "DIFFERENT: $1 ($2, $3)"
    status=1
  fi
}
run() {  # side, program, arguments; in English on both sides, whatever the locale and Wine's language
  local side=$1 program=$2
  shift 2
  if [ "$side" = linux ]; then "$linux/$program" --lang en "$@"; else wine build/windows/"$program".exe --lang en "$@"; fi
}
months=()
for n in $(seq 1 12); do months+=(--month "$n" "payroll-$(printf %02d "$n").csv"); done
# The demo export saved as workbooks by LibreOffice (headless, a profile of
# its own), one .xlsx and one .ods a file, when soffice is here.
workbooks=false
if command -v soffice >/dev/null; then
  rm -rf build/wine-compare/workbooks
  mkdir -p build/wine-compare/workbooks/csv
  for f in examples/export/*.csv; do iconv -f cp1251 -t utf-8 "$f" >"build/wine-compare/workbooks/csv/${f##*/}"; done
  for format in xlsx ods; do
    soffice -env:UserInstallation="file://$PWD/build/wine-compare/soffice-profile" --headless \
      --infilter="CSV:59,34,76,1" --convert-to "$format" --outdir "build/wine-compare/workbooks/$format" \
      build/wine-compare/workbooks/csv/*.csv >/dev/null 2>&1
  done
  cp examples/export/pfreport.toml build/wine-compare/workbooks/xlsx/
  cp examples/export/pfreport.toml build/wine-compare/workbooks/ods/
  workbooks=true
else
  echo "skipped: the workbook import (no soffice: libreoffice-calc-nogui is not installed)"
fi
workbookMonths() {  # extension
  for n in $(seq 1 12); do printf '%s\n' --month "$n" "payroll-$(printf %02d "$n").$1"; done
}
for side in linux windows; do
  w=build/wine-compare/$side
  rm -rf "$w"
  mkdir -p "$w"
  cp -r examples/demo "$w/demo"
  cp -r examples/mistakes "$w/mistakes"
  cp -r examples/export "$w/export"
  cp -r build/wine-compare/large "$w/large"
  run $side pfreport -C "$w/large" >"$w/large.console" 2>&1 || echo "exit $?" >>"$w/large.console"
  run $side pfreport -C "$w/demo" >"$w/demo.console" 2>&1 || echo "exit $?" >>"$w/demo.console"
  run $side pfcheck --json -C "$w/demo" >"$w/demo.json" 2>&1 || echo "exit $?" >>"$w/demo.json"
  # The review page, dated today by the local clock (a run across midnight
  # would differ).
  run $side pfcheck -C "$w/mistakes" --html review.html >"$w/mistakes.check" 2>&1 ||
    echo "exit $?" >>"$w/mistakes.check"
  run $side pfimport -C "$w/export" --list list.csv "${months[@]}" >"$w/export.console" 2>&1 ||
    echo "exit $?" >>"$w/export.console"
  if $workbooks; then
    for format in xlsx ods; do
      cp -r "build/wine-compare/workbooks/$format" "$w/$format"
      mapfile -t sheets < <(workbookMonths "$format")
      run $side pfimport -C "$w/$format" --list "list.$format" "${sheets[@]}" >"$w/$format.console" 2>&1 ||
        echo "exit $?" >>"$w/$format.console"
    done
  fi
done
compared=(demo demo.console demo.json mistakes mistakes.check export export.console large large.console)
$workbooks && compared+=(xlsx xlsx.console ods ods.console)
for what in "${compared[@]}"; do
  compare "$what" "build/wine-compare/linux/$what" "build/wine-compare/windows/$what"
done

# pfdesk.exe under Wine serves the page to the Linux Chromium: the year of
# tests/browser/desk_page.mjs on the export, once with each build's pfdesk;
# what each page wrote into its folder must be the same bytes.
if command -v node >/dev/null && command -v chromium >/dev/null &&
   [ -d tests/browser/node_modules/puppeteer-core ] && [ -x "$linux/pfdesk" ]; then
  printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$PWD/build/windows/pfdesk.exe" >build/wine-compare/pfdesk.sh
  chmod +x build/wine-compare/pfdesk.sh
  for side in linux windows; do
    d=build/wine-compare/desk-$side
    rm -rf "$d"
    mkdir -p "$d/data" "$d/page"
    desk=$PWD/$linux/pfdesk
    [ "$side" = windows ] && desk=$PWD/build/wine-compare/pfdesk.sh
    timeout 300 node tests/browser/desk_page.mjs "$(command -v chromium)" "$desk" "$PWD/examples/export" "$PWD/$d/data" en \
      "$PWD/$d/page" >"$d.log" 2>&1 || { echo "DIFFERENT: desk page under $side"; sed -n '/^FAILED/p' "$d.log" | head; status=1; }
    rm -f "$d/page/review.pdf"  # dated, and drawn by each side's fonts alike: not compared
  done
  compare "desk" build/wine-compare/desk-linux build/wine-compare/desk-windows
else
  echo "the desk's page under Wine is not run: no node, chromium, puppeteer-core or $linux/pfdesk"
fi
exit $status
