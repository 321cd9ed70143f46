#!/usr/bin/env bash
# sources_test.sh: the window on a project, as a person uses it: "_Add File" opens the chooser
# in the current directory on the C sources and takes two files at once; "Add Directory..."
# adds a directory's C sources, recursively and sorted; the list built holds exactly those;
# after the profile, "Save HTML..." writes the site into a directory named in the chooser.
source "$(dirname "$0")/window_lib.sh"
need_display "$@"
make_sandbox
use_example
run=$SANDBOX/run
mkdir -p "$run/examples/more/deeper"
cp "$run/examples/words.c" "$run/examples/more/deeper/words.c"  # words.c again, under the directory added
dump=$SANDBOX/dump
start_ramulet "$dump"
W=$RAMULET_WIN
menu_places "$dump"

# "_Add File": the current directory, then into examples/, where only the .c files are offered.
xdotool mousemove --window "$W" 600 300
press a
C=$(find_window "^Enter a File Name")
wait_for "grep -q '^field .*text=\"$run/\"' '$dump'" 10 || fail "the chooser does not open in the current directory: $(cat "$dump")"
read -r x y <<<"$(chooser_row "$dump" "examples/")"
[ -n "$x" ] || fail "the chooser does not offer examples/: $(cat "$dump")"
xdotool mousemove --window "$C" "$x" "$y"; sleep 0.1; xdotool click --repeat 2 --delay 80 1
wait_for "grep -q '^row name=\"wordfreq.c\"' '$dump'" 10 || fail "double-click did not open examples/: $(cat "$dump")"
rows=$(sed -n 's/^row name="\([^"]*\)".*/\1/p' "$dump" | tr '\n' ' ')
[ "$rows" = "../ more/ table.c wordfreq.c words.c " ] || fail "the chooser offers $rows"
read -r x y <<<"$(chooser_row "$dump" "table.c")"
click "$C" "$x" "$y"
read -r x y <<<"$(chooser_row "$dump" "words.c")"
xdotool mousemove --window "$C" "$x" "$y"; sleep 0.1
xdotool keydown ctrl; xdotool click 1; xdotool keyup ctrl; sleep 0.2
[ "$(grep -c '^row .*selected=1' "$dump")" = 2 ] || fail "two rows are not selected: $(cat "$dump")"
read -r x y <<<"$(chooser_button "$dump" " OKAY! ")"
arm_idle "$dump"; click "$C" "$x" "$y"; wait_idle "$dump"

# "Add Directory...": examples/more typed into the field, the chooser goes there, OKAY takes it.
choose "$W" "Add Directory..."
C=$(find_window "^Add the C Sources")
xdotool mousemove --window "$C" 20 20
press End
type_text "examples/more"
press Return
wait_for "grep -q '^field .*text=\"$run/examples/more/\"' '$dump'" 10 || fail "the chooser did not go to examples/more: $(cat "$dump")"
read -r x y <<<"$(chooser_button "$dump" " OKAY! ")"
arm_idle "$dump"; click "$C" "$x" "$y"; wait_idle "$dump"

# The build writes the list: the two files chosen, then the directory's one.
arm_idle "$dump"; click "$W" 333 267; wait_idle "$dump"   # "_Build Functions!"
printf '%s\n' "$run/examples/table.c" "$run/examples/words.c" "$run/examples/more/deeper/words.c" >"$SANDBOX/want.rm"
diff "$SANDBOX/want.rm" "$run/Ramula.rm" >&2 || fail "the list holds other files"

xdotool mousemove --window "$W" 600 300
press q
wait_ramulet

# A profile of the example, then "Save HTML..." into site/, a directory named in the chooser.
start_ramulet "$dump"
W=$RAMULET_WIN
profile_example "$W" "$dump"
[ -s "$run/wf.diagram" ] || fail "no report: $(cat "$SANDBOX/ramulet.log")"
choose "$W" "Save HTML..."
C=$(find_window "^Save the HTML Site")
xdotool mousemove --window "$C" 20 20
press End
type_text "site"
read -r x y <<<"$(chooser_button "$dump" " OKAY! ")"
arm_idle "$dump"; click "$C" "$x" "$y"; wait_idle "$dump" 60
[ -s "$run/site/index.html" ] || fail "no site in site/: $(ls "$run") $(cat "$SANDBOX/ramulet.log")"
grep -q 'wordfreq.c' "$run/site/index.html" || fail "the site's index does not name the modules"

xdotool mousemove --window "$W" 600 300
press q
wait_ramulet
[ "$RAMULET_STATUS" = 0 ] || fail "Ramulet ended with $RAMULET_STATUS: $(cat "$SANDBOX/ramulet.log")"
echo "sources_test: two files at once in the current directory, a directory's sources, the site saved"
