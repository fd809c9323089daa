#!/usr/bin/env bash
# Cross-builds the Windows x86-64 programs (pfreport.exe, pfcheck.exe,
# pfimport.exe) on Debian with mingw-w64, linked statically, into
# build/windows; the tests are not built. toml++ and nlohmann-json come as
# headers from Debian's packages; SHA-256 is the system's (BCrypt), so no
# library is built for Windows. With --wine, also runs the programs under
# Wine: pfreport.exe --version, then each program on the examples and on a
# generated tree, whose outputs must be the Linux build's bytes (build/dev,
# built here if missing).
set -euo pipefail
cd "$(dirname "$0")/.."

wine=false
[ "${1:-}" = --wine ] && wine=true

packages=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev cmake make libtomlplusplus-dev nlohmann-json3-dev)
$wine && packages+=(wine wine64)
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

# -O2 as the Linux build has: g++ 12 at -O3 warns wrongly (-Wrestrict) in
# std::string concatenation.
cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DPFREPORT_WERROR=ON -DBUILD_TESTING=OFF -DPFREPORT_HEADER_DIR="$PWD/$headers"
cmake --build build/windows -j"$(nproc)" --target pfreport pfcheck pfimport
ls -l build/windows/*.exe

$wine || exit 0
export WINEPREFIX="$PWD/build/wine" WINEDEBUG=-all DISPLAY=
wine build/windows/pfreport.exe --version

# Each build runs in a copy of its own, through -C, and what it leaves must
# be the same bytes: the demo's outputs and console, pfcheck's JSON on the
# demo (its SHA-256 is BCrypt's on Windows), its text and review page on the
# mistakes tree, and pfimport's console and the folder it writes from the export.
# A generated tree of 2,000 persons and 12 sheets of 40,000 rows has more
# credited rows than stay in memory, so the temporary accrual file is used.
if [ ! -x build/dev/pfreport ] || [ ! -x build/dev/pfcheck ] || [ ! -x build/dev/pfimport ] ||
   [ ! -x build/dev/bench/generate_tree ]; then
  cmake -S . -B build/dev && cmake --build build/dev -j"$(nproc)" --target pfreport pfcheck pfimport generate_tree
fi
rm -rf build/wine-compare/large
build/dev/bench/generate_tree build/wine-compare/large 2000 40000 shuffled 1 >/dev/null
same=0
compare() {  # what, the Linux build's, the Windows build's
  if diff -r --exclude=.pfreport.lock "$2" "$3" >/dev/null; then
    echo "same: $1"
  else
    echo "DIFFERENT: $1 ($2, $3)"
    same=1
  fi
}
run() {  # side, program, arguments; in English on both sides, whatever the locale and Wine's language
  local side=$1 program=$2
  shift 2
  if [ "$side" = linux ]; then build/dev/"$program" --lang en "$@"; else wine build/windows/"$program".exe --lang en "$@"; fi
}
months=()
for n in $(seq 1 12); do months+=(--month "$n" "payroll-$(printf %02d "$n").csv"); done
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
done
for what in demo demo.console demo.json mistakes mistakes.check export export.console large large.console; do
  compare "$what" "build/wine-compare/linux/$what" "build/wine-compare/windows/$what"
done
exit $same
