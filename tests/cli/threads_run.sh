#!/usr/bin/env bash
# Usage: threads_run.sh WOPPLE_CLI GAMES JOBS
# The games of `simulate --jobs JOBS` on threads give the tallies of one job, and the thread
# sanitizer (exit 66) finds nothing shared between them.
set -euo pipefail
cli=$1 games=$2 jobs=$3
tallies() { "$cli" simulate --games "$games" --seed 4242 --jobs "$1" --json | sed 's/"games_per_second": [0-9.]*, //'; }
one=$(tallies 1)
many=$(tallies "$jobs")
[ "$one" = "$many" ] || { echo "FAIL: $jobs jobs: $many"; echo "      1 job:  $one"; exit 1; }
echo "PASS: $games games on $jobs threads, the tallies of one: $many"
