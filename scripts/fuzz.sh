#!/usr/bin/env bash
# Runs every fuzz target for a bounded time; fails on the first crash or sanitizer report.
set -euo pipefail
bin=$1
seconds=${2:-30}
status=0
for target in savefile settings net code; do
  corpus=$(mktemp -d)
  echo "fuzzing ${target} for ${seconds}s"
  if ! "$bin/${target}_fuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "$corpus" \
      >"$corpus.log" 2>&1; then
    tail -40 "$corpus.log"
    status=1
  else
    grep -E 'stat::number_of_executed_units|Done' "$corpus.log" | tail -2
  fi
  rm -rf "$corpus" "$corpus.log"
done
exit $status
