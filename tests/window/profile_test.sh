#!/usr/bin/env bash
# profile_test.sh: a report made in the window, as a person makes it, is byte for byte the
# report batch mode makes from the same sources and settings.
source "$(dirname "$0")/window_lib.sh"
need_display "$@"
make_sandbox
cp -r "$SOURCES/examples" "$SANDBOX/run/"
sources=(examples/wordfreq.c examples/table.c examples/words.c)
dump=$SANDBOX/dump
start_ramulet "$dump"
W=$RAMULET_WIN

# Gadget centres in window coordinates: design position + (0, 25) for the menu bar.
for f in "${sources[@]}"; do
  click "$W" 370 242        # the file-name field (gadget 9)
  press ctrl+a BackSpace
  type_text "$f"
  arm_idle "$dump"; press Return; wait_idle "$dump"
done
arm_idle "$dump"; click "$W" 333 267; wait_idle "$dump"   # "_Build Functions!" (gadget 10)
click "$W" 440 340          # "Output Name:" (gadget 11)
type_text "wf"
arm_idle "$dump"; press Return; wait_idle "$dump"
arm_idle "$dump"; click "$W" 160 359; wait_idle "$dump"   # "target function" (gadget 5)
[ "$(gadget_field "$dump" 12 active)" = 1 ] || fail "ticking target function did not enable Function:"
click "$W" 440 364          # "Function:" (gadget 12)
type_text "main"
arm_idle "$dump"; press Return; wait_idle "$dump"
arm_idle "$dump"; click "$W" 474 395; wait_idle "$dump" 120  # "Make _Profile!" (gadget 17)
xdotool mousemove --window "$W" 600 300   # over the window's background, no field active
press q
wait_ramulet
[ "$RAMULET_STATUS" = 0 ] || fail "Ramulet ended with $RAMULET_STATUS: $(cat "$SANDBOX/ramulet.log")"
[ -s "$SANDBOX/run/wf.diagram" ] || fail "no report written: $(cat "$SANDBOX/ramulet.log")"

mkdir -p "$SANDBOX/batch"
cp -r "$SOURCES/examples" "$SANDBOX/batch/"
(cd "$SANDBOX/batch" && "$SANDBOX/bin/Ramulet" --batch --output wf --function main "${sources[@]}") \
  2>"$SANDBOX/batch.log" || fail "batch mode failed: $(cat "$SANDBOX/batch.log")"
cmp "$SANDBOX/run/wf.diagram" "$SANDBOX/batch/wf.diagram" || {
  diff "$SANDBOX/run/wf.diagram" "$SANDBOX/batch/wf.diagram" | head -20 >&2
  fail "the window's report differs from batch mode's"
}
grep -q "wordfreq.c" "$SANDBOX/run/wf.diagram" || fail "the report does not name the modules"
echo "profile_test: the window's report equals batch mode's ($(wc -l <"$SANDBOX/run/wf.diagram") lines)"
