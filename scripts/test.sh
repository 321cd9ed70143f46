#!/usr/bin/env bash
# test.sh BUILD ASAN_BUILD: every test suite: unit and integration tests, the window tests
# under Xvfb, the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer, and
# a bounded run of every fuzz target.
set -euo pipefail
build=${1:-build}
asan=${2:-build-asan}
jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== tests ($build)"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build" --output-on-failure -j "$jobs"

echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer ($asan)"
cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRAMULET_SANITIZE=ON >/dev/null
cmake --build "$asan" -j "$jobs"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$asan" --output-on-failure -j "$jobs" -LE nosanitize

if [ -x scripts/fuzz.sh ]; then
  echo "== fuzz targets (bounded)"
  bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
fi
