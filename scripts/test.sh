#!/usr/bin/env bash
# test.sh PART BUILD ASAN_BUILD: runs one part of the test suite, or all of them (PART all, the
# default; `make test`):
#   unit    the unit and integration tests of BUILD (no display needed)
#   window  the window tests of BUILD: the real window under Xvfb, driven by xdotool
#   asan    every test but the window and install tests, built in ASAN_BUILD with
#           AddressSanitizer and UndefinedBehaviorSanitizer
#   fuzz    a bounded run of every fuzz target (FUZZ_SECONDS each, default 60)
# BUILD must be built already (the Makefile's targets do it); asan and fuzz build their own.
set -euo pipefail
part=${1:-all}
build=${2:-build}
asan=${3:-build-asan}
jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The window tests and a few others open X windows: every ctest run has a display of its own.
xctest() { xvfb-run -a -s "-screen 0 1280x1024x24" ctest "$@"; }

unit() {
  echo "== unit and integration tests ($build)"
  xctest --test-dir "$build" --output-on-failure -j "$jobs" -LE window
}

window() {
  echo "== window tests under Xvfb ($build)"
  xctest --test-dir "$build" --output-on-failure -L window
}

asan() {
  echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer ($asan)"
  cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRAMULET_SANITIZE=ON >/dev/null
  cmake --build "$asan" -j "$jobs"
  xctest --test-dir "$asan" --output-on-failure -j "$jobs" -LE nosanitize
}

fuzz() {
  echo "== fuzz targets (bounded)"
  bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
}

case $part in
  unit | window | asan | fuzz) "$part" ;;
  all) unit && window && asan && fuzz ;;
  *) echo "test.sh: unknown part $part (unit, window, asan, fuzz or all)" >&2; exit 2 ;;
esac
