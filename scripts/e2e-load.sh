#!/usr/bin/env bash
# The real-window tests under load: runs the E2E tier of a build RUNS times in a row while
# stress-ng keeps the cores busy (STRESS_CPUS workers, every core by default; fewer on a
# machine shared with others), one line per run (result, seconds, load average, the
# tests that failed and why), and the tally at the end. Each run's whole output stays in
# OUTDIR, with the files of a failing run. Exits with 0 only when every run passed.
# Usage: scripts/e2e-load.sh [BUILDDIR [RUNS [OUTDIR]]]   (build, 20, BUILDDIR/e2e-load)
set -u
build=$(realpath "${1:-build}")
runs=${2:-20}
out=$(realpath -m "${3:-$build/e2e-load}")
mkdir -p "$out"
command -v stress-ng >/dev/null || { echo "stress-ng is missing (scripts/deps.sh installs it)"; exit 2; }

stress-ng --cpu "${STRESS_CPUS:-$(nproc)}" --quiet >"$out/stress.log" 2>&1 &
stress=$!
trap 'kill "$stress" 2>/dev/null; wait "$stress" 2>/dev/null' EXIT

passed=0
for i in $(seq "$runs"); do
  started=$SECONDS
  (cd "$build" && ctest -R '^E2E\.' --output-on-failure >"$out/run$i.log" 2>&1)
  status=$?
  failed=$(sed -n 's/.*Test *#[0-9]*: \(E2E\.[A-Za-z]*\) \.*\*\*\*\([A-Za-z]*\).*/\1 (\2)/p' "$out/run$i.log" | tr '\n' ' ')
  why=$(grep -h '^FAIL' "$out/run$i.log" | cut -c1-160 | tr '\n' '|')
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
  else
    # What the failing run left: screenshots, logs, the games' files.
    mkdir -p "$out/run$i-files"
    for d in "$build"/e2e*/; do
      [ "$(realpath "$d")" = "$out" ] || cp -r "$d" "$out/run$i-files/"
    done
  fi
  echo "run $i: $([ "$status" -eq 0 ] && echo passed || echo FAILED) in $((SECONDS - started)) s," \
    "load $(cut -d' ' -f1 /proc/loadavg) $failed$why" | tee -a "$out/summary"
done
echo "$passed of $runs runs passed" | tee -a "$out/summary"
[ "$passed" -eq "$runs" ]
