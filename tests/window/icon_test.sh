#!/usr/bin/env bash
# icon_test.sh: closing the window with its close button writes the settings to the user's
# settings file (the output name typed becomes DEFAULTOUTPUT) and leaves the icon beside the
# program alone; quitting with Q writes nothing.
source "$(dirname "$0")/window_lib.sh"
need_display "$@"
make_sandbox
dump=$SANDBOX/dump
beside=$SANDBOX/bin/Ramulet.info
icon=$XDG_CONFIG_HOME/ramulet/Ramulet.info
cp "$beside" "$SANDBOX/icon.before"

# Q: typed into the output-name field it is text; outside a field it quits without writing.
start_ramulet "$dump"
click "$RAMULET_WIN" 440 340
type_text "qx"
arm_idle "$dump"; press Return; wait_idle "$dump"
kill -0 "$RAMULET_PID" || fail "a q typed into a field ended the program"
[ "$(gadget_field "$dump" 11 text)" = '"qx"' ] || fail "the field did not take the letters"
xdotool mousemove --window "$RAMULET_WIN" 600 300
press q
wait_ramulet
[ "$RAMULET_STATUS" = 0 ] || fail "Q did not end the program with 0 (status $RAMULET_STATUS)"
cmp -s "$beside" "$SANDBOX/icon.before" || fail "Q changed the icon"
[ ! -e "$icon" ] || fail "Q wrote the user's settings"

# The close button: DEFAULTOUTPUT takes the field's text, the other entries stay.
start_ramulet "$dump"
click "$RAMULET_WIN" 440 340
type_text "Report1"
arm_idle "$dump"; press Return; wait_idle "$dump"
"$XCLOSE" "$RAMULET_WIN"
wait_ramulet
[ "$RAMULET_STATUS" = 0 ] || fail "closing ended the program with $RAMULET_STATUS: $(cat "$SANDBOX/ramulet.log")"
grep -qx 'DEFAULTOUTPUT=Report1' "$icon" || fail "icon after close: $(cat "$icon")"
grep -qx 'SCANNERNAME=RMDefScanner' "$icon" || fail "SCANNERNAME was lost: $(cat "$icon")"
grep -qx 'PAGELENGTH=66' "$icon" || fail "PAGELENGTH was lost: $(cat "$icon")"
[ "$(wc -l <"$icon")" = 13 ] || fail "the icon does not hold thirteen entries: $(cat "$icon")"
cmp -s "$beside" "$SANDBOX/icon.before" || fail "closing changed the icon beside the program"
echo "icon_test: the close button writes the user's settings, Q does not"
