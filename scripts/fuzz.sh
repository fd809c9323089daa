#!/usr/bin/env bash
# Runs each libFuzzer target of a build for a bounded time, starting from the
# committed seeds; new inputs go to a scratch folder. Fails on any finding.
# Usage: scripts/fuzz.sh BUILD_DIR [SECONDS_PER_TARGET]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
seconds=${2:-20}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for target in list_phase month_pass amount_form decimal sheet_row; do
  mkdir -p "$scratch/$target"
  echo "fuzzing $target for ${seconds}s"
  if ! "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=4096 \
      -artifact_prefix="$scratch/" -print_final_stats=0 \
      "$scratch/$target" "fuzz/corpus/$target" >"$scratch/$target.log" 2>&1; then
    tail -n 40 "$scratch/$target.log"
    echo "fuzz target $target found a failure; the input:"
    for crash in "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* "$scratch"/oom-*; do
      [ -e "$crash" ] && od -A d -t x1 "$crash" | head -n 40
    done
    exit 1
  fi
  grep -E "^#[0-9]+.*DONE" "$scratch/$target.log" | tail -n 1 || true
done
echo "fuzzing: no findings"
