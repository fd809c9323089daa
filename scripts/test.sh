#!/usr/bin/env bash
# Builds pfreport and runs every test: the layer check, the review file of
# the Russian texts, a configure without
# the tests that must not need GoogleTest, the suite with g++
# (warnings as errors), the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer with clang, once more under ThreadSanitizer, the
# Windows build under Wine (scripts/windows.sh --tests --wine), and each fuzz
# target for a bounded time. Build output goes to build/*.log and
# is shown only when a build fails. Ends with one line, "N passed, N failed"
# (and ", N skipped" when a test was skipped), over every test, check and
# fuzz target run; exits non-zero when any failed.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh || exit 1

jobs=$(nproc)
passed=0
failed=0
skipped=0
mkdir -p build

count() {  # what, and whether it passed
  if [ "$2" = 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $1"; fi
}

# Layers point one way: system <- register <- input, output <- run <- check;
# plain (the plain reading, pfcheck's and pfimport's) is for none of pfreport's own;
# workbook (the .xlsx and .ods reader) stands on system and register alone, for import.
# desk (pfdesk) stands on run, check, import and plain, and nothing includes it.
echo "== layers"
upward=$( { grep -rnE '#include "check/' src/run src/input src/output src/register src/system
            grep -rnE '#include "plain/' src/run src/input src/output src/register src/system
            grep -rnE '#include "(run|check)/' src/plain
            grep -rnE '#include "import/' src/run src/input src/output src/register src/system src/plain src/check
            grep -rnE '#include "check/' src/import
            grep -rnE '#include "desk/' src/run src/input src/output src/register src/system src/plain src/check src/import src/workbook
            grep -rnE '#include "desk/' tests --include='*.cc' --include='*.h' | grep -v '^tests/desk_'
            grep -rnE '#include "run/' src/input src/output src/register src/system
            grep -rnE '#include "(input|output)/' src/register src/system
            grep -rnE '#include "register/' src/system
            grep -rnE '#include "workbook/' src/run src/input src/output src/register src/system src/plain src/check
            grep -rnE '#include "(run|check|import|plain|input|output)/' src/workbook; } 2>/dev/null)
if [ -n "$upward" ]; then
  echo "includes that point up a layer:"
  echo "$upward"
fi
count "layer check" "$([ -z "$upward" ]; echo $?)"

# The operating system is met in src/system alone (its posix/ and windows/
# files, behind one set of headers): no other source includes an OS header,
# nor the library that hashes for pfcheck.
echo "== the system seam"
os=$(grep -rnE '#include <(unistd|fcntl|windows|io|dirent|signal|pthread|strings|bcrypt)\.h>|#include <(sys|openssl)/' \
       src --include='*.h' --include='*.cc' | grep -v '^src/system/')
if [ -n "$os" ]; then
  echo "OS headers included outside src/system:"
  echo "$os"
fi
count "system seam" "$([ -z "$os" ]; echo $?)"

# docs/russian-texts.md is made from the tables of texts: it lists every
# text a change adds (scripts/russian_texts.py remakes it).
echo "== the Russian texts' review file"
python3 scripts/russian_texts.py --check
count "russian-texts.md up to date" "$?"

# The tests build only when asked: a configure without -DBUILD_TESTING=ON
# must not look for GoogleTest (with it disabled, a REQUIRED find fails), and
# must leave the tests out.
echo "== a configure without the tests needs no GoogleTest"
rm -rf build/no-tests
if cmake -S . -B build/no-tests -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >build/no-tests.log 2>&1 &&
   grep -qx 'BUILD_TESTING:BOOL=OFF' build/no-tests/CMakeCache.txt &&
   ! grep -q pfreport_tests build/no-tests/Makefile 2>/dev/null; then
  count "configure without the tests" 0
else
  tail -n 20 build/no-tests.log
  count "configure without the tests" 1
fi

# suite NAME BUILD_DIR [ENV=VALUE ...] -- [CMAKE OPTIONS ...]
suite() {
  local name=$1 dir=$2
  shift 2
  local environment=()
  while [ "$1" != -- ]; do environment+=("$1"); shift; done
  shift
  echo "== $name"
  if ! { cmake -S . -B "$dir" -DPFREPORT_WERROR=ON -DBUILD_TESTING=ON "$@" && cmake --build "$dir" -j"$jobs"; } \
       >"$dir.log" 2>&1; then
    tail -n 60 "$dir.log"
    count "$name: build" 1
    return
  fi
  local log
  log=$(env "${environment[@]}" ctest --test-dir "$dir" --output-on-failure -j"$jobs" 2>&1)
  local status=$?
  echo "$log" | grep -vE '^ *(Start|[0-9]+/[0-9]+ Test) ' | grep -v '^$' | grep -v '^Test project'
  local total failing
  total=$(echo "$log" | sed -nE 's/.* tests failed out of ([0-9]+).*/\1/p' | tail -n 1)
  failing=$(echo "$log" | sed -nE 's/.* ([0-9]+) tests failed out of.*/\1/p' | tail -n 1)
  if [ -z "$total" ]; then
    count "$name: the suite did not run" 1
    return
  fi
  local skipping
  skipping=$(echo "$log" | grep -c '(Skipped)$')
  passed=$((passed + total - failing - skipping))
  failed=$((failed + failing))
  skipped=$((skipped + skipping))
  [ "$status" = 0 ] || [ "$failing" != 0 ] || count "$name: ctest" 1
}

suite "g++ build and tests" build/gcc -- -DCMAKE_CXX_COMPILER=g++
suite "clang build and tests with AddressSanitizer and UndefinedBehaviorSanitizer" build/sanitize \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 -- \
  -DCMAKE_CXX_COMPILER=clang++ -DPFREPORT_SANITIZE=ON -DPFREPORT_FUZZ=ON
suite "clang build and tests with ThreadSanitizer" build/tsan TSAN_OPTIONS=halt_on_error=1 -- \
  -DCMAKE_CXX_COMPILER=clang++ -DPFREPORT_TSAN=ON

# The Windows build (scripts/windows.sh): cross-built with mingw-w64 and run
# under Wine in its own prefix (build/wine): the GoogleTest suite but for the
# POSIX-only tests (suites named Posix..., not built for Windows, counted
# here as skipped), then the three programs on the examples and generated
# trees, each output compared byte for byte with the g++ build's.
echo "== Windows build under Wine"
started=$SECONDS
PFREPORT_LINUX_BUILD=build/gcc scripts/windows.sh --tests --wine >build/windows.log 2>&1
windows=$(grep -E '^(windows tests: |same: |DIFFERENT: )' build/windows.log)
echo "$windows"
counts=$(echo "$windows" | sed -nE 's/^windows tests: ([0-9]+) passed, ([0-9]+) failed, ([0-9]+) skipped$/\1 \2 \3/p')
if [ -z "$counts" ]; then
  grep -v '^\[ *[0-9]*%\]' build/windows.log | tail -n 40
  count "Windows build under Wine" 1
else
  read -r windowsPassed windowsFailed windowsSkipped <<<"$counts"
  passed=$((passed + windowsPassed + $(echo "$windows" | grep -c '^same: ')))
  failed=$((failed + windowsFailed + $(echo "$windows" | grep -c '^DIFFERENT: ')))
  skipped=$((skipped + windowsSkipped))
  [ "$windowsFailed" = 0 ] || grep -E '^\[  FAILED  \]' -B20 build/windows-tests.log | tail -n 60
fi
posixOnly=$(build/gcc/tests/pfreport_tests --gtest_list_tests --gtest_filter='Posix*' 2>/dev/null | grep -c '^  ')
echo "$posixOnly POSIX-only tests (Posix... suites) are not built for Windows: skipped there"
skipped=$((skipped + posixOnly))
echo "the Windows step took $((SECONDS - started)) s"

echo "== fuzzing"
if [ ! -x scripts/fuzz.sh ]; then
  count "scripts/fuzz.sh is missing or not executable" 1
elif [ -d build/sanitize/fuzz ]; then
  fuzzed=$(scripts/fuzz.sh build/sanitize "${FUZZ_SECONDS:-15}")
  echo "$fuzzed"
  passed=$((passed + $(echo "$fuzzed" | grep -c '^fuzz .*: ok')))
  failed=$((failed + $(echo "$fuzzed" | grep -c '^fuzz .*: FAILED')))
  [ -n "$(echo "$fuzzed" | grep '^fuzz ')" ] || count "fuzzing ran no target" 1
fi

if [ "$skipped" = 0 ]; then
  echo "$passed passed, $failed failed"
else
  echo "$passed passed, $failed failed, $skipped skipped"
fi
[ "$failed" = 0 ]
