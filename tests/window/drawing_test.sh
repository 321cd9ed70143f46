#!/usr/bin/env bash
# drawing_test.sh: "Show Graph" runs dot in the background, with a dot of the test's own first
# on PATH: while a slow dot draws, the title says so and the window is served (the report
# opens and closes), Esc stops dot and shows nothing; a dot that fails is told in a requester
# and the title comes back; a dot that works shows its picture.
source "$(dirname "$0")/window_lib.sh"
need_display "$@"
make_sandbox
use_example
dump=$SANDBOX/dump
fake=$SANDBOX/fakedot
mkdir -p "$fake"
real_dot=$(command -v dot) || fail "Graphviz's dot is not installed"
# fake_dot SCRIPT: the dot the window starts from now on.
fake_dot() {
  printf '#!/bin/sh\n%s\n' "$1" >"$fake/dot.new"
  chmod 755 "$fake/dot.new"
  mv "$fake/dot.new" "$fake/dot"
}
title() { xdotool getwindowname "$W"; }

fake_dot "echo \$\$ > '$SANDBOX/dot.pid'; exec sleep 60"
start_ramulet "$dump" "$fake:$PATH"
W=$RAMULET_WIN
profile_example "$W" "$dump"
menu_places "$dump"

# A slow dot: the title says what is drawn, and the window goes on serving the user.
choose "$W" "Show Graph"
wait_for "[ \"\$(title)\" = \"Drawing wf.diagram's call graph... Esc stops it\" ]" 20 ||
  fail "the title does not say the picture is being drawn: $(title)"
wait_for "[ -s '$SANDBOX/dot.pid' ]" 20 || fail "dot was not started"
dot_pid=$(cat "$SANDBOX/dot.pid")
arm_idle "$dump"; choose "$W" "Show Report"
V=$(find_window "^Report wf.diagram")
xdotool mousemove --window "$V" 200 200
arm_idle "$dump"; press Escape; wait_idle "$dump"
wait_for "[ \"\$(title)\" = \"Drawing wf.diagram's call graph... Esc stops it\" ]" 10 ||
  fail "after the report the title lost the drawing: $(title)"
kill -0 "$dot_pid" 2>/dev/null || fail "dot ended before it was stopped"

# Esc stops it: dot ends, the title comes back, no picture is shown.
xdotool mousemove --window "$W" 600 300
arm_idle "$dump"; press Escape; wait_idle "$dump"
wait_for "! kill -0 $dot_pid 2>/dev/null" 10 || fail "Esc did not end dot"
[[ "$(title)" == "Ramulet, "* ]] || fail "the title after Esc: $(title)"
sleep 1
grep -q '^pictureview' "$dump" && fail "a picture was shown after Esc"

# A dot that fails: a requester says so, and the title comes back.
fake_dot "echo 'Error: trouble in init_rank' >&2; exit 1"
choose "$W" "Show Graph"
R=$(find_window "^System PROBLEM:")
xdotool mousemove --window "$R" 20 20
arm_idle "$dump"; press Return; wait_idle "$dump"
grep -q '^pictureview' "$dump" && fail "a picture was shown after dot failed"
[[ "$(title)" == "Ramulet, "* ]] || fail "the title after dot failed: $(title)"

# A dot that works: its picture.
fake_dot "exec '$real_dot' \"\$@\""
arm_idle "$dump"; choose "$W" "Show Graph"
wait_for "grep -q '^pictureview' '$dump'" 30 || fail "no picture after dot drew it: $(cat "$SANDBOX/ramulet.log")"
P=$(find_window "^Call graph of main")
xdotool mousemove --window "$P" 100 100
arm_idle "$dump"; press Escape; wait_idle "$dump"

xdotool mousemove --window "$W" 600 300
press q
wait_ramulet
[ "$RAMULET_STATUS" = 0 ] || fail "Ramulet ended with $RAMULET_STATUS: $(cat "$SANDBOX/ramulet.log")"
echo "drawing_test: the window is served while dot draws, Esc stops it, a failure is told, a picture is shown"
