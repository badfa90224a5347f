#!/usr/bin/env bash
# clang-tidy (checks in .clang-tidy) and cppcheck over the program's own code.
set -euo pipefail
build=${1:-build}
dirs='game|ai|ini|cli|dib|paint|mci|media|shell|platform|resources'
status=0
run-clang-tidy -p "$build" -j "$(nproc)" -quiet -extra-arg=-Wno-ignored-optimization-argument "$(pwd)/($dirs)/" >"$build/clang-tidy.log" 2>&1 || status=1
grep -E 'warning:|error:' "$build/clang-tidy.log" && status=1
# int16_t arguments to %d are promoted to int; cppcheck's printf check does not know that.
cppcheck --enable=warning,performance,portability --std=c++20 --inline-suppr --quiet --error-exitcode=1 \
  -I . --suppress=missingIncludeSystem --suppress=invalidPrintfArgType_sint \
  game ai ini cli dib paint mci media shell platform resources tools || status=1
[ "$status" -eq 0 ] && echo "lint: clean"
exit "$status"
