#!/usr/bin/env bash
# fuzz.sh [SECONDS] [BUILD]: builds the libFuzzer targets with clang (in BUILD, default
# build-fuzz) and runs every target for SECONDS (default 60), all targets at once, one process
# each, so the whole run takes about SECONDS plus the build. Prints the executions and crashes
# of every target; exits 1 when a target crashed. A crashing input is kept in
# BUILD/fuzz-work/crashes/TARGET/: once fixed, copy it to tests/fuzz/regressions/TARGET/, where
# the robustness tests replay it. The corpora grow in BUILD/fuzz-work/corpus/ from run to run.
# A longer run: scripts/fuzz.sh 600
set -euo pipefail
seconds=${1:-60}
build=${2:-build-fuzz}
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
targets=(defscan callscan callrules funcfile listfile icon catalog text)

echo "fuzz.sh: building the fuzz targets in $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DRAMULET_FUZZ=ON -DRAMULET_GUI=OFF >/dev/null
cmake --build "$build" --target fuzzers -j "$(nproc)" >/dev/null

work=$build/fuzz-work
mkdir -p "$work/logs"

# seed TARGET FILE...: copies the existing files into the target's corpus.
seed() {
  local target=$1
  shift
  local f
  for f in "$@"; do
    [ -f "$f" ] && cp "$f" "$work/corpus/$target/" 2>/dev/null || true
  done
}

# A deterministic handful of real C files of the corpus (bench/corpus.sh), when it is there.
real_sources() {
  local corpus=/tmp/ramulet-corpus
  [ -d "$corpus" ] || return 0
  find "$corpus" -name '*.c' -size -16k -size +1k 2>/dev/null | sort | awk 'NR % 400 == 1' | head -n 60
}

for t in "${targets[@]}"; do
  rm -rf "$work/crashes/$t"
  mkdir -p "$work/corpus/$t" "$work/crashes/$t"
  seed "$t" tests/fuzz/seeds/"$t"/* tests/fuzz/regressions/"$t"/*
done
mapfile -t sources < <(ls examples/*.c examples/*.h; find tests -name '*.c' -size -64k | sort; real_sources)
seed defscan "${sources[@]}"
seed callscan "${sources[@]}"
seed callrules "${sources[@]}"
seed text examples/*.c
seed icon gui/Ramulet.info
seed catalog catalogs/*/*.catalog

max_len() {
  case $1 in
    defscan|callscan|callrules|funcfile|listfile) echo 20000 ;;  # beyond the scanners' 16384-byte buffer
    catalog) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
echo "fuzz.sh: running ${#targets[@]} targets for ${seconds} s each, in parallel"
pids=()
for t in "${targets[@]}"; do
  dict=()
  case $t in defscan|callscan|callrules) dict=(-dict=tests/fuzz/c.dict) ;; esac
  "$build/bin/fuzz_$t" -max_total_time="$seconds" -max_len="$(max_len "$t")" -rss_limit_mb=2048 \
      -timeout=30 -print_final_stats=1 "${dict[@]}" -artifact_prefix="$work/crashes/$t/" \
      "$work/corpus/$t" >"$work/logs/$t.log" 2>&1 &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || true; done

failed=0
printf '%-10s %14s %8s %8s\n' target executions corpus crashes
for t in "${targets[@]}"; do
  log=$work/logs/$t.log
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' | tail -n 1)
  crashes=$(find "$work/crashes/$t" -type f | wc -l)
  files=$(find "$work/corpus/$t" -type f | wc -l)
  printf '%-10s %14s %8s %8s\n' "$t" "${runs:-?}" "$files" "$crashes"
  if [ "$crashes" -gt 0 ] || [ -z "$runs" ]; then
    failed=1
    echo "  $t: see $log"
    grep -m 5 -E 'ERROR|runtime error|broken invariant|Test unit written' "$log" | sed 's/^/    /' || true
  fi
done
exit $failed
