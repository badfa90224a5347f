#!/usr/bin/env bash
# The lean engine and `wopple-cli simulate` give the same --json result (games_per_second
# aside) for a table of seeds, personalities and game counts: a single choice, draw or move
# list that differs changes the totals.
# Usage: bench/lean_check.sh WOPPLE_LEAN WOPPLE_CLI
set -euo pipefail
lean=$1 cli=$2
cases=(
  "--games 400 --seed 1"
  "--games 400 --seed 7"
  "--games 300 --seed 42 --personality 0,1"
  "--games 300 --seed 1234 --personality 2,2"
  "--games 300 --seed 99 --personality 1,0"
  "--games 1 --seed 4294967295"
)
strip() { sed 's/"games_per_second": [0-9.]*, //'; }
failed=0
for c in "${cases[@]}"; do
  # shellcheck disable=SC2086
  want=$("$cli" simulate $c --json | strip)
  # shellcheck disable=SC2086
  got=$("$lean" $c --json | strip)
  if [ "$want" != "$got" ]; then
    echo "differs for $c:"
    echo "  simulate: $want"
    echo "  lean:     $got"
    failed=1
  fi
done
exit "$failed"
