#!/usr/bin/env bash
# Runs each libFuzzer target of a build (every fuzz/NAME_fuzz.cc) for a
# bounded time, starting from the committed seeds in fuzz/corpus/NAME; new
# inputs go to a scratch folder. Prints one line per target, "fuzz NAME: ok"
# or "fuzz NAME: FAILED" with the input that failed, and exits non-zero when
# any target failed.
# Usage: scripts/fuzz.sh BUILD_DIR [SECONDS_PER_TARGET]
set -uo pipefail
cd "$(dirname "$0")/.."
build=$1
seconds=${2:-20}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
for source in fuzz/*_fuzz.cc; do
  target=$(basename "$source" _fuzz.cc)
  mkdir -p "$scratch/$target" "$scratch/$target-artifacts"
  if "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=4096 \
      -artifact_prefix="$scratch/$target-artifacts/" -print_final_stats=0 \
      "$scratch/$target" "fuzz/corpus/$target" >"$scratch/$target.log" 2>&1; then
    echo "fuzz $target: ok ($(grep -oE '^#[0-9]+' "$scratch/$target.log" | tail -n 1 | tr -d '#') runs)"
  else
    tail -n 40 "$scratch/$target.log"
    for crash in "$scratch/$target-artifacts"/*; do
      [ -e "$crash" ] && od -A d -t x1 "$crash" | head -n 40
    done
    echo "fuzz $target: FAILED"
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
