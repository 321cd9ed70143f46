#!/usr/bin/env bash
# fuzz.sh: builds the libFuzzer targets with clang and runs them.
#
#   scripts/fuzz.sh [SECONDS [BUILD [TARGETS]]]  every target (or those of the list TARGETS,
#                                         "T1 T2 ...") at once for SECONDS (default 60), one
#                                         process each: the bounded run of CI
#   scripts/fuzz.sh --runs N [OPTIONS]    a campaign: every target until it has N executions
#   scripts/fuzz.sh --time S [OPTIONS]    a campaign: every target in turn for S seconds in all
#                                         (both: until N executions, or S seconds have passed)
#
# Campaign options: --jobs J (processes at once, default the processors less three),
# --slice S (seconds a target runs before another one may take its processor, default 600),
# --build DIR (default build-fuzz), --targets "T1 T2 ..." (default all), --no-merge. A target
# whose round crashes within its first thousand executions (on its corpus) is not started again.
# A campaign starts from the corpus kept in tests/fuzz/corpus/TARGET/ (with the seeds, the
# regressions and, for the C targets, a few real files of bench/corpus.sh) and ends by merging
# what it found back into it (-merge=1: only the inputs that add coverage; inputs that carry
# another project's copyright or licence text stay out of the repository). Every run ends with a table of executions, coverage (cov: and ft: of
# libFuzzer), corpus size and crashes per target, and exits 1 when a target crashed. A
# crashing input is kept in BUILD/fuzz-work/crashes/TARGET/: once fixed, copy it to
# tests/fuzz/regressions/TARGET/, where the robustness tests replay it.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
all_targets=(defscan ctokens crules callscan callrules modernscan references callgraph graphviz batchargs
             funcfile listfile icon catalog text preprocess macros dirwalk resolve html)

mode=bounded seconds=60 build=build-fuzz budget_runs=0 budget_time=0 slice=600 merge=1
jobs=$(( $(nproc) > 4 ? $(nproc) - 3 : 1 ))
targets=("${all_targets[@]}")
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  seconds=$1
  build=${2:-build-fuzz}
  [ -n "${3:-}" ] && read -r -a targets <<<"$3"
else
  while [ $# -gt 0 ]; do
    case $1 in
      --runs) mode=campaign budget_runs=$2; shift 2 ;;
      --time) mode=campaign budget_time=$2; shift 2 ;;
      --jobs) jobs=$2; shift 2 ;;
      --slice) slice=$2; shift 2 ;;
      --build) build=$2; shift 2 ;;
      --targets) read -r -a targets <<<"$2"; shift 2 ;;
      --no-merge) merge=0; shift ;;
      *) echo "fuzz.sh: unknown option $1 (see the head of scripts/fuzz.sh)" >&2; exit 2 ;;
    esac
  done
fi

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

# third_party_lines FILE: the lines of 40 characters or more (without their indentation) of the
# real C files above, one a line, into FILE.
third_party_lines() {
  local f
  real_sources | while read -r f; do grep -h -E '.{40,}' "$f" || true; done |
    sed 's/^[[:space:]]*//; s/[[:space:]]*$//' | awk 'length($0) >= 40' | sort -u >"$1"
}

# keep_own FROM TO: copies the inputs of FROM to TO, but not those that carry another project's
# copyright or licence text or a long line of the real C files (inputs grown from them): the
# repository holds no third-party code. Such inputs come back from the real files at the next
# campaign's start.
keep_own() {
  local f lines=$work/third-party.lines
  [ -f "$lines" ] || third_party_lines "$lines"
  for f in "$1"/*; do
    [ -f "$f" ] || continue
    grep -q -i -E 'copyright|licen[cs]e|SPDX' "$f" && continue
    [ -s "$lines" ] && grep -q -F -f "$lines" "$f" && continue
    cp "$f" "$2/"
  done
}

is_c_target() {
  case $1 in defscan|ctokens|crules|callscan|callrules|modernscan|references) return 0 ;; esac
  return 1
}

mapfile -t sources < <(ls examples/*.c examples/*.h; find tests -name '*.c' -size -64k -not -path 'tests/fuzz/*' | sort; real_sources)
for t in "${targets[@]}"; do
  rm -rf "$work/crashes/$t" "$work/logs/$t".*
  mkdir -p "$work/corpus/$t" "$work/crashes/$t"
  seed "$t" tests/fuzz/corpus/"$t"/* tests/fuzz/seeds/"$t"/* tests/fuzz/regressions/"$t"/*
  if is_c_target "$t" || [ "$t" = macros ]; then seed "$t" "${sources[@]}"; fi
done
seed text examples/*.c
seed icon gui/Ramulet.info
seed catalog catalogs/*/*.catalog

# A few KB at most: a longer input costs more and tells a reader no more. The readers with a
# buffer of 16384 bytes are also given their inputs stretched past it (a sampled share, in the
# target). An input of the model-building targets holds at most 512 steps; a tree, 24 entries.
max_len() {
  case $1 in
    defscan|ctokens|crules|callscan|callrules|modernscan|references|macros|funcfile|listfile) echo 2048 ;;
    graphviz|batchargs|callgraph|html|resolve) echo 1024 ;;
    dirwalk) echo 128 ;;
    *) echo 4096 ;;
  esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# run_round TARGET ROUND LIMIT...: one libFuzzer process of the target, logging to its round's
# file; LIMIT are libFuzzer's -max_total_time / -runs options.
run_round() {
  local t=$1 round=$2
  shift 2
  local extra=()
  is_c_target "$t" && extra+=(-dict=tests/fuzz/c.dict)
  [ "$t" = macros ] && extra+=(-dict=tests/fuzz/c.dict)
  [ "$t" = batchargs ] && extra+=(-dict=tests/fuzz/batch.dict)
  [ "$t" = preprocess ] && extra+=(-dict=tests/fuzz/preprocess.dict)
  # Graphviz's own libraries keep some memory to the end: not ours to find. Its layout loses
  # some of every graph (virtual edges), so that libFuzzer's leak check would run after every
  # input and scan the whole heap: the target checks our side's memory itself.
  local lsan=${LSAN_OPTIONS:-}
  if [ "$t" = graphviz ]; then
    lsan="suppressions=$repo/tests/fuzz/graphviz.supp:print_suppressions=0"
    extra+=(-detect_leaks=0)
  fi
  # A batch run keeps what it caches from one run to the next: libFuzzer would scan the whole
  # heap after every input; the target checks for leaks on a sampled share itself.
  [ "$t" = batchargs ] && extra+=(-detect_leaks=0)
  LSAN_OPTIONS=$lsan "$build/bin/fuzz_$t" "$@" -max_len="$(max_len "$t")" -rss_limit_mb=2048 -timeout=30 \
      -print_final_stats=1 "${extra[@]}" -artifact_prefix="$work/crashes/$t/" \
      "$work/corpus/$t" >"$work/logs/$t.$round.log" 2>&1 || true
}

executions() {  # TARGET: the executions of every round so far (0 before the first)
  { grep -ho 'stat::number_of_executed_units: [0-9]*' "$work/logs/$1".*.log 2>/dev/null || true; } |
    awk '{ n += $2 } END { print n + 0 }'
}

if [ "$mode" = bounded ]; then
  echo "fuzz.sh: running ${#targets[@]} targets for ${seconds} s each, in parallel"
  pids=()
  for t in "${targets[@]}"; do
    run_round "$t" 1 -max_total_time="$seconds" &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p" || true; done
else
  declare -A done_target=() running=() rounds=() pid_of=()
  deadline=0
  [ "$budget_time" -gt 0 ] && deadline=$(( $(date +%s) + budget_time ))
  echo "fuzz.sh: campaign of ${#targets[@]} targets, $jobs at once," \
       "$([ "$budget_runs" -gt 0 ] && echo "until each has $budget_runs executions")" \
       "$([ "$budget_time" -gt 0 ] && echo "for $budget_time s at most")"
  finished() {  # TARGET: true when its budget is spent
    { [ "$budget_runs" -gt 0 ] && [ "$(executions "$1")" -ge "$budget_runs" ]; } ||
      { [ "$deadline" -gt 0 ] && [ "$(date +%s)" -ge "$deadline" ]; }
  }
  stuck() {  # TARGET ROUND: the round crashed at once
    local log=$work/logs/$1.$2.log n
    grep -q 'Test unit written' "$log" 2>/dev/null || return 1
    n=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' | tail -n 1)
    [ "${n:-0}" -lt 1000 ]
  }
  # The target that has had the fewest executions among those neither running nor done.
  next_target() {
    local best="" fewest=-1 t n
    for t in "${targets[@]}"; do
      [ -n "${done_target[$t]:-}" ] || [ -n "${running[$t]:-}" ] && continue
      n=$(executions "$t")
      if [ "$fewest" -lt 0 ] || [ "$n" -lt "$fewest" ]; then best=$t fewest=$n; fi
    done
    echo "$best"
  }
  while :; do
    for t in "${targets[@]}"; do
      if [ -z "${running[$t]:-}" ] && [ -z "${done_target[$t]:-}" ] && finished "$t"; then done_target[$t]=1; fi
    done
    while [ "${#pid_of[@]}" -lt "$jobs" ]; do
      t=$(next_target)
      [ -n "$t" ] || break
      rounds[$t]=$(( ${rounds[$t]:-0} + 1 ))
      limit=(-max_total_time="$slice")
      [ "$budget_runs" -gt 0 ] && limit+=(-runs=$(( budget_runs - $(executions "$t") )))
      if [ "$deadline" -gt 0 ]; then
        left=$(( deadline - $(date +%s) ))
        [ "$left" -lt "$slice" ] && limit[0]=-max_total_time="$left"
      fi
      run_round "$t" "${rounds[$t]}" "${limit[@]}" &
      pid_of[$t]=$!
      running[$t]=1
    done
    [ "${#pid_of[@]}" -eq 0 ] && break
    wait -n || true
    for t in "${!pid_of[@]}"; do
      if ! kill -0 "${pid_of[$t]}" 2>/dev/null; then
        wait "${pid_of[$t]}" || true
        unset "pid_of[$t]" "running[$t]"
        echo "fuzz.sh: $t round ${rounds[$t]} ended: $(executions "$t") executions"
        if stuck "$t" "${rounds[$t]}"; then
          done_target[$t]=1
          echo "fuzz.sh: $t crashed on its corpus: not started again"
        fi
      fi
    done
  done
  if [ "$merge" -eq 1 ]; then
    for t in "${targets[@]}"; do
      fresh=$work/merged/$t
      rm -rf "$fresh"
      mkdir -p "$fresh"
      LSAN_OPTIONS=suppressions=$repo/tests/fuzz/graphviz.supp:print_suppressions=0 \
        "$build/bin/fuzz_$t" -merge=1 -max_len="$(max_len "$t")" -rss_limit_mb=2048 -timeout=30 \
        "$fresh" "$work/corpus/$t" >"$work/logs/$t.merge" 2>&1 || { echo "fuzz.sh: merging $t failed (see $work/logs/$t.merge)"; continue; }
      rm -rf "tests/fuzz/corpus/$t"
      mkdir -p "tests/fuzz/corpus/$t"
      keep_own "$fresh" "tests/fuzz/corpus/$t"
    done
    echo "fuzz.sh: the minimised corpora are in tests/fuzz/corpus/"
  fi
fi

failed=0
printf '%-11s %14s %8s %7s %8s %8s %8s\n' target executions exec/s cov ft corpus crashes
for t in "${targets[@]}"; do
  runs=$(executions "$t")
  last=$(ls -t "$work/logs/$t".*.log 2>/dev/null | head -n 1)
  cov=$({ grep -ho 'cov: [0-9]*' "$last" 2>/dev/null || true; } | tail -n 1 | awk '{print $2}')
  ft=$({ grep -ho 'ft: [0-9]*' "$last" 2>/dev/null || true; } | tail -n 1 | awk '{print $2}')
  crashes=$(find "$work/crashes/$t" -type f | wc -l)
  files=$(find "$work/corpus/$t" -type f | wc -l)
  [ "$mode" = campaign ] && [ "$merge" -eq 1 ] && files=$(find "tests/fuzz/corpus/$t" -type f 2>/dev/null | wc -l)
  rate=$({ grep -ho 'stat::average_exec_per_sec: *[0-9]*' "$last" 2>/dev/null || true; } | tail -n 1 | awk '{print $2}')
  printf '%-11s %14s %8s %7s %8s %8s %8s\n' "$t" "$runs" "${rate:-?}" "${cov:-?}" "${ft:-?}" "$files" "$crashes"
  if [ "$crashes" -gt 0 ] || [ "$runs" -eq 0 ]; then
    failed=1
    echo "  $t: see $work/logs/$t.*.log"
    { cat "$work/logs/$t".*.log 2>/dev/null || true; } | grep -m 5 -E 'ERROR|runtime error|broken invariant|Test unit written' | sed 's/^/    /' || true
  fi
done
exit $failed
