#!/usr/bin/env bash
# corpus-check.sh [CORPUS_DIR] [SANITIZER_BUILD_DIR]: runs RMDefScanner, built with
# AddressSanitizer and UndefinedBehaviorSanitizer, over every .c file of the corpus
# (bench/corpus.sh) and fails on any crash or sanitizer report. Result 2 (a match attempt
# longer than the scanner's buffer) is an expected outcome and only counted. Then compares
# the scanner's names with the one-character-at-a-time reference rules on every file.
set -euo pipefail
corpus=${1:-/tmp/ramulet-corpus}
build=${2:-build-asan}
repo=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

[ -d "$corpus/glibc" ] && [ -d "$corpus/linux" ] || { echo "no corpus in $corpus: run bench/corpus.sh first" >&2; exit 1; }
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRAMULET_SANITIZE=ON >/dev/null
cmake --build "$build" --target RMDefScanner defscan_tests -j "$jobs" >/dev/null

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export DEFSCAN=$build/bin/RMDefScanner
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WORK=$work

# Checks the files named as arguments; prints FAIL (with the messages) or OVERFLOW lines.
check_files() {
  local out="$WORK/out.$$" err="$WORK/err.$$" rc
  for f in "$@"; do
    rc=0
    "$DEFSCAN" "$f" "$out" 2>"$err" || rc=$?
    if { [ "$rc" -ne 0 ] && [ "$rc" -ne 2 ]; } || grep -qE 'Sanitizer|runtime error' "$err"; then
      echo "FAIL result $rc: $f"
      head -n 30 "$err"
    elif [ "$rc" -eq 2 ]; then
      echo "OVERFLOW $f"
    fi
  done
  rm -f "$out" "$err"
}
export -f check_files

list="$work/files"
find "$corpus/glibc" "$corpus/linux" -type f -name '*.c' -print0 > "$list"
total=$(tr -cd '\0' < "$list" | wc -c)
xargs -0 -n 64 -P "$jobs" bash -c 'check_files "$@"' _ < "$list" > "$work/report"

failed=$(grep -c '^FAIL' "$work/report" || true)
overflowed=$(grep -c '^OVERFLOW' "$work/report" || true)
echo "sanitizer run: $total files, $failed failed, $overflowed ended with result 2 (buffer overflow)"
if [ "$failed" -ne 0 ]; then
  grep -A30 '^FAIL' "$work/report" | head -n 200
  exit 1
fi

tr '\0' '\n' < "$list" > "$work/list.txt"
RAMULET_CORPUS_LIST="$work/list.txt" "$build/bin/defscan_tests" --gtest_filter='Differential.Corpus' \
  | grep -E '^compared|OK|FAILED'
