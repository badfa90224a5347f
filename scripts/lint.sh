#!/usr/bin/env bash
# make lint: clang-tidy (checks in .clang-tidy) and cppcheck over the program's own code, the
# format check (.clang-format) over every source file, the table of layers (HACKING.md), and
# one tier label on every test of the build.
set -euo pipefail
build=${1:-build}
dirs='base|files|game|ai|net|ini|cli|dib|appstate|paint|mci|shell|platform|resources'
status=0
run-clang-tidy -p "$build" -j "$(nproc)" -quiet -extra-arg=-Wno-ignored-optimization-argument "$(pwd)/($dirs)/" >"$build/clang-tidy.log" 2>&1 || status=1
grep -E 'warning:|error:' "$build/clang-tidy.log" && status=1
# int16_t arguments to %d are promoted to int; cppcheck's printf check does not know that.
# The browser backend needs emscripten's headers, which a desktop build does not have.
cppcheck --enable=warning,performance,portability --std=c++20 --inline-suppr --quiet --error-exitcode=1 \
  -I . --suppress=missingIncludeSystem --suppress=invalidPrintfArgType_sint -i platform/web \
  base files game ai net ini cli dib appstate paint mci shell platform resources tools || status=1
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror 2>"$build/format.log" || {
  grep -m 20 'error:' "$build/format.log"
  echo "lint: not formatted as .clang-format says (clang-format -i FILE)"
  status=1
}
python3 tests/layers/check.py . || status=1
python3 scripts/test-tiers.py "$build" || status=1
[ "$status" -eq 0 ] && echo "lint: clean"
exit "$status"
