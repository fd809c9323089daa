#!/usr/bin/env bash
# Builds pfreport and runs every test: the suite with g++ (warnings as errors),
# the suite again under AddressSanitizer and UndefinedBehaviorSanitizer with
# clang, once more under ThreadSanitizer (the sheets are read, and the report
# is made and written, on threads of their own), and each fuzz target for a
# bounded time. Any failure or sanitizer
# report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)

echo "== g++ build and tests"
cmake -S . -B build/gcc -DCMAKE_CXX_COMPILER=g++ -DPFREPORT_WERROR=ON >/dev/null
cmake --build build/gcc -j"$jobs"
ctest --test-dir build/gcc --output-on-failure -j"$jobs"

echo "== clang build and tests with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/sanitize -DCMAKE_CXX_COMPILER=clang++ -DPFREPORT_WERROR=ON \
  -DPFREPORT_SANITIZE=ON -DPFREPORT_FUZZ=ON >/dev/null
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

echo "== clang build and tests with ThreadSanitizer"
cmake -S . -B build/tsan -DCMAKE_CXX_COMPILER=clang++ -DPFREPORT_WERROR=ON -DPFREPORT_TSAN=ON >/dev/null
cmake --build build/tsan -j"$jobs"
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure -j"$jobs"

if [ -x scripts/fuzz.sh ]; then
  echo "== fuzzing"
  scripts/fuzz.sh build/sanitize "${FUZZ_SECONDS:-15}"
fi
