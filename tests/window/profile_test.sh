#!/usr/bin/env bash
# profile_test.sh: a report made in the window, as a person makes it, is byte for byte the
# report batch mode makes from the same sources and settings; the engine's trace reaches the
# terminal only with --verbose.
source "$(dirname "$0")/window_lib.sh"
need_display "$@"
make_sandbox
use_example
dump=$SANDBOX/dump
start_ramulet "$dump"
profile_example "$RAMULET_WIN" "$dump"
press q
wait_ramulet
[ "$RAMULET_STATUS" = 0 ] || fail "Ramulet ended with $RAMULET_STATUS: $(cat "$SANDBOX/ramulet.log")"
[ -s "$SANDBOX/run/wf.diagram" ] || fail "no report written: $(cat "$SANDBOX/ramulet.log")"

mkdir -p "$SANDBOX/batch"
cp -r "$SOURCES/examples" "$SANDBOX/batch/"
(cd "$SANDBOX/batch" && "$SANDBOX/bin/Ramulet" --batch --output wf --function main "${EXAMPLE_SOURCES[@]}") \
  2>"$SANDBOX/batch.log" || fail "batch mode failed: $(cat "$SANDBOX/batch.log")"
cmp "$SANDBOX/run/wf.diagram" "$SANDBOX/batch/wf.diagram" || {
  diff "$SANDBOX/run/wf.diagram" "$SANDBOX/batch/wf.diagram" | head -20 >&2
  fail "the window's report differs from batch mode's"
}
grep -q "wordfreq.c" "$SANDBOX/run/wf.diagram" || fail "the report does not name the modules"

# Started from a terminal, the window keeps the engine's trace to itself; --verbose shows it.
grep -q "ReadInDefinedFuncs" "$SANDBOX/ramulet.log" && fail "the window printed the trace: $(head -5 "$SANDBOX/ramulet.log")"
rm "$SANDBOX/run/wf.diagram"
start_ramulet "$dump" "$PATH" --verbose
profile_example "$RAMULET_WIN" "$dump"
press q
wait_ramulet
[ -s "$SANDBOX/run/wf.diagram" ] || fail "no report with --verbose: $(cat "$SANDBOX/ramulet.log")"
grep -q "^MODULE:  examples/table.c:" "$SANDBOX/ramulet.log" || fail "--verbose shows no trace: $(head -5 "$SANDBOX/ramulet.log")"
echo "profile_test: the window's report equals batch mode's ($(wc -l <"$SANDBOX/run/wf.diagram") lines); the trace only with --verbose"
