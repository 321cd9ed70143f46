#!/usr/bin/env bash
# helpviewer_test.sh: the help viewer opens the guide at its contents, follows a link by a
# click and by Tab and Return, and goes back; Ramulet's H key opens it on the guide beside
# the program and waits for it, also started from the build tree as `make run` starts it and
# as installed.
source "$(dirname "$0")/window_lib.sh"
need_display "$@"
make_sandbox
dump=$SANDBOX/viewer.dump

# link_centre TARGET: the centre of the first link to TARGET in the dump.
link_centre() {
  sed -n "s/^link target=\"$1\" x=\([0-9]*\) y=\([0-9]*\) w=\([0-9]*\) h=\([0-9]*\).*/\1 \2 \3 \4/p" "$dump" |
    head -1 | { read -r x y w h; echo "$((x + w / 2)) $((y + h / 2))"; }
}
page() { sed -n 's/^viewer page="\([^"]*\)".*/\1/p' "$dump"; }

RAMULET_WIDGET_DUMP=$dump "$SANDBOX/bin/MultiView" "$SANDBOX/bin/Ramulet.guide" >"$SANDBOX/viewer.log" 2>&1 &
VIEWER=$!
PIDS+=("$VIEWER")
wait_for "[ -s '$dump' ]" 20 || fail "the viewer wrote no dump: $(cat "$SANDBOX/viewer.log")"
W=$(find_window "Ramulet.guide")
[ "$(page)" = MAIN ] || fail "the viewer did not open at MAIN"
grep -q '^button label="Retrace" .* active=0' "$dump" || fail "Retrace is offered with no way back"

read -r x y <<<"$(link_centre WALKTHROUGH)"
[ -n "$x" ] || fail "the contents have no link to the walk-through"
arm_idle "$dump"; click "$W" "$x" "$y"; wait_idle "$dump"
[ "$(page)" = WALKTHROUGH ] || fail "clicking the link showed $(page)"
grep -q '^button label="Retrace" .* active=1' "$dump" || fail "Retrace is not offered after a link"

arm_idle "$dump"; press BackSpace; wait_idle "$dump"
[ "$(page)" = MAIN ] || fail "retrace showed $(page)"

arm_idle "$dump"; press Tab Return; wait_idle "$dump"   # the first link is chosen, Tab the second
[ "$(page)" = WALKTHROUGH ] || fail "Tab and Return showed $(page)"

press Escape
wait_for "! kill -0 $VIEWER 2>/dev/null" 10 || fail "Escape did not close the viewer"

# From Ramulet: H runs "MultiView <program>.guide"; the window waits until it is closed.
rdump=$SANDBOX/ramulet.dump
start_ramulet "$rdump"
xdotool mousemove --window "$RAMULET_WIN" 600 300
press h
V=$(find_window "Ramulet.guide")
[ -n "$V" ] || fail "H did not open the help viewer"
xdotool mousemove --window "$V" 300 300
arm_idle "$rdump"
press q
wait_idle "$rdump" 20
xdotool mousemove --window "$RAMULET_WIN" 600 300
press q
wait_ramulet
[ "$RAMULET_STATUS" = 0 ] || fail "Ramulet did not end normally after the help (status $RAMULET_STATUS)"
grep -q "could NOT be run" "$SANDBOX/ramulet.log" && fail "Ramulet could not start the viewer"

# help_from DIRECTORY PROGRAM: Ramulet started as PROGRAM from DIRECTORY; Help shows the guide
# at its contents (the viewer's dump), and both end normally.
help_from() {
  local hdump=$SANDBOX/help.dump pid viewer
  rm -f "$hdump"
  (cd "$1" && RAMULET_WIDGET_DUMP="$hdump" exec "$2") >"$SANDBOX/help.log" 2>&1 &
  pid=$!
  PIDS+=("$pid")
  wait_for "grep -q '^window ' '$hdump' 2>/dev/null" 20 || fail "$2 did not open its window: $(cat "$SANDBOX/help.log")"
  local w
  w=$(find_window "^Ramulet, ")
  xdotool mousemove --window "$w" 600 300
  press h
  wait_for "grep -q '^viewer page=\"MAIN\"' '$hdump' 2>/dev/null" 20 || fail "Help from $2 shows no guide: $(cat "$SANDBOX/help.log")"
  viewer=$(find_window "Ramulet.guide")
  xdotool mousemove --window "$viewer" 300 300
  press q
  wait_for "! xdotool search --onlyvisible --name 'Ramulet.guide' >/dev/null 2>&1" 20 || fail "the viewer did not close"
  xdotool mousemove --window "$w" 600 300
  press q
  wait_for "! kill -0 $pid 2>/dev/null" 20 || fail "$2 did not end"
  local status=0
  wait "$pid" || status=$?
  [ "$status" = 0 ] || fail "$2 ended with $status: $(cat "$SANDBOX/help.log")"
}

# From the build tree as `make run` starts it (build/bin/Ramulet from the project), and from
# another directory.
build=$(dirname "$BIN")
help_from "$(dirname "$build")" "$(basename "$build")/bin/Ramulet"
help_from "$SANDBOX/run" "$BIN/Ramulet"
# As installed: PREFIX/bin/Ramulet is a link into PREFIX/lib/ramulet, where the guide lies.
make -s -C "$SOURCES" install BUILD="$build" PREFIX=/usr DESTDIR="$SANDBOX/dest" >"$SANDBOX/install.log" 2>&1 ||
  fail "make install failed: $(cat "$SANDBOX/install.log")"
help_from "$SANDBOX/run" "$SANDBOX/dest/usr/bin/Ramulet"
echo "helpviewer_test: the guide opens, links are followed and retraced, H shows it from Ramulet (the sandbox, the build tree, installed)"
