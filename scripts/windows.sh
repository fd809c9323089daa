#!/usr/bin/env bash
# Cross-builds the Windows x86-64 programs (pfreport.exe, pfcheck.exe,
# pfimport.exe) on Debian with mingw-w64, linked statically, into
# build/windows; the tests are not built. toml++ and nlohmann-json come as
# headers from Debian's packages; SHA-256 is the system's (BCrypt), so no
# library is built for Windows. With --wine, also runs the programs under
# Wine: pfreport.exe --version, and the demo, whose out.txt and console are
# compared with the Linux build's (build/dev, built here if missing).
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

# The demo, run by each build in a copy of its own, through -C: the outputs,
# the console and pfcheck's JSON (its SHA-256 is BCrypt's on Windows) must
# be the same bytes.
if [ ! -x build/dev/pfreport ]; then
  cmake -S . -B build/dev && cmake --build build/dev -j"$(nproc)" --target pfreport pfcheck
fi
same=0
for side in linux windows; do
  rm -rf "build/demo-$side"
  cp -r examples/demo "build/demo-$side"
done
build/dev/pfreport -C build/demo-linux >build/demo-linux.console 2>&1
wine build/windows/pfreport.exe -C build/demo-windows >build/demo-windows.console 2>&1
build/dev/pfcheck --json -C build/demo-linux >build/demo-linux.json 2>&1 || true
wine build/windows/pfcheck.exe --json -C build/demo-windows >build/demo-windows.json 2>&1 || true
for file in demo-%s/out.txt demo-%s/hand.txt demo-%s.console demo-%s.json; do
  linux=build/$(printf "$file" linux) windows=build/$(printf "$file" windows)
  if cmp -s "$linux" "$windows"; then
    echo "same: $windows"
  else
    echo "DIFFERENT: $linux and $windows"
    same=1
  fi
done
exit $same
