#!/usr/bin/env bash
# views_test.sh: the PROJECT menu's views of a profile, driven as a person would: disabled
# until the profile, then "Show Report" (the report in a text window, found in it), "Show
# Graph" (the picture dot drew, shown at its size, zoomed), "Save Graph..." and "Save JSON..."
# (through the file requester), all waiting for it with "Save HTML..."; without dot, "Show
# Graph" says which package to install.
source "$(dirname "$0")/window_lib.sh"
need_display "$@"
make_sandbox
use_example
dump=$SANDBOX/dump
views=("Show Report" "Show Graph" "Save Graph..." "Save JSON..." "Save HTML...")

# menu_active LABEL: the active= field of the PROJECT menu item LABEL in the dump.
menu_active() { sed -n "s/.*item=\"PROJECT\/$1\" key=[a-z+]* active=\([01]\).*/\1/p" "$dump"; }
# dump_field PREFIX NAME: the value of NAME= on the dump line that starts with PREFIX.
dump_field() { sed -n "s/^$1 .*\b$2=\([^ ]*\).*/\1/p" "$dump" | head -1 | tr -d '"'; }
# item_places: the place of every PROJECT menu item in the dump, counted from 1 (the bars are
# no items in the open menu); the keys reach an item with that many presses of Down.
declare -A place
item_places() {
  local n=0 label
  while read -r label; do place[$label]=$((++n)); done < <(grep -o 'item="PROJECT/[^"]*"' "$dump" | sed 's/item="PROJECT\/\(.*\)"/\1/')
}
# choose LABEL: opens the PROJECT menu with a click and picks the item with the keys.
choose() {
  [ -n "${place[$1]:-}" ] || fail "no menu item $1"
  click "$W" 30 12
  for ((k = 0; k < ${place[$1]}; k++)); do press Down; done
  press Return
}
quit_ramulet() {
  xdotool mousemove --window "$W" 600 300
  press q
  wait_ramulet
  [ "$RAMULET_STATUS" = 0 ] || fail "Ramulet ended with $RAMULET_STATUS: $(cat "$SANDBOX/ramulet.log")"
}

start_ramulet "$dump"
W=$RAMULET_WIN
for item in "${views[@]}"; do [ "$(menu_active "$item")" = 0 ] || fail "$item is enabled before a profile"; done
profile_example "$W" "$dump"
[ -s "$SANDBOX/run/wf.diagram" ] || fail "no report: $(cat "$SANDBOX/ramulet.log")"
for item in "${views[@]}"; do [ "$(menu_active "$item")" = 1 ] || fail "$item is not enabled after the profile"; done
item_places

# Show Report: the report's text; Return in the find field goes from one match to the next.
arm_idle "$dump"; choose "Show Report"
wait_for "grep -q '^textview' '$dump'" 20 || fail "Show Report opened no text window"
[ "$(dump_field textview title)" = "Report" ] || fail "text window: $(head -1 "$dump")"
V=$(find_window "^Report wf.diagram")
lines=$(tr '\f' '\n' <"$SANDBOX/run/wf.diagram" | wc -l)
[ "$(dump_field textview lines)" = "$lines" ] || fail "the text window holds $(dump_field textview lines) lines, the report $lines"
read -r fx fy fw fh <<<"$(sed -n 's/^find x=\([0-9]*\) y=\([0-9]*\) w=\([0-9]*\) h=\([0-9]*\).*/\1 \2 \3 \4/p' "$dump")"
click "$V" $((fx + fw / 2)) $((fy + fh / 2))
type_text "table_find"
matches=($(tr '\f' '\n' <"$SANDBOX/run/wf.diagram" | grep -n -i table_find | cut -d: -f1))
for want in "${matches[0]}" "${matches[1]}"; do
  arm_idle "$dump"; press Return; wait_idle "$dump"
  [ "$(dump_field find line)" = "$want" ] || fail "find showed line $(dump_field find line), the match is on line $want"
done
press ctrl+a BackSpace; type_text "no_such_name"
arm_idle "$dump"; press Return; wait_idle "$dump"
grep -q 'found=-1 line=0 status="NOT found!"' "$dump" || fail "a miss: $(grep '^find' "$dump")"
arm_idle "$dump"; press Escape; wait_idle "$dump"
grep -q '^window ' "$dump" || fail "Escape did not close the text window"

# Show Graph: dot's PNG, shown at its own size; the picture is drawn (not blank); zoom.
arm_idle "$dump"; choose "Show Graph"
wait_for "grep -q '^pictureview' '$dump'" 30 || fail "Show Graph opened no picture window: $(cat "$SANDBOX/ramulet.log")"
P=$(find_window "^Call graph of main")
png=$(dump_field pictureview file)
read -r pw ph <<<"$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')"
grep -q "^pictureview .* image w=$pw h=$ph zoom=100$" "$dump" || fail "not dot's size ${pw}x$ph: $(head -1 "$dump")"
read -r sx sy sw sh <<<"$(sed -n 's/^shown x=\([0-9]*\) y=\([0-9]*\) w=\([0-9]*\) h=\([0-9]*\).*/\1 \2 \3 \4/p' "$dump")"
read -r vx vy vw vh <<<"$(sed -n 's/^view x=\([0-9]*\) y=\([0-9]*\) w=\([0-9]*\) h=\([0-9]*\).*/\1 \2 \3 \4/p' "$dump")"
[ "$sw" = "$pw" ] && [ "$sh" = "$ph" ] || fail "the picture is shown ${sw}x$sh, dot drew ${pw}x$ph"
cw=$((sw < vw ? sw : vw)) ch=$((sh < vh ? sh : vh))
sleep 0.5
shot=$("$XPIXELS" "$P" "$sx" "$sy" "$cw" "$ch") || fail "no screenshot of the picture"
colours=$(sed 's/.*colours=\([0-9]*\).*/\1/' <<<"$shot") dark=$(sed 's/.*dark=\([0-9]*\).*/\1/' <<<"$shot")
[ "$colours" -ge 16 ] && [ "$dark" -ge 200 ] || fail "the picture looks blank: $shot"
xdotool mousemove --window "$P" $((vx + 10)) $((vy + 10))
arm_idle "$dump"; press plus; wait_idle "$dump"
[ "$(dump_field pictureview zoom)" = 125 ] || fail "+ did not zoom in: $(head -1 "$dump")"
[ "$(sed -n 's/^shown .*w=\([0-9]*\) h=.*/\1/p' "$dump")" = $(((pw * 125 + 50) / 100)) ] || fail "zoomed size: $(grep '^shown' "$dump")"
read -r bx by bw bh <<<"$(sed -n 's/^button label="Zoom Out" x=\([0-9]*\) y=\([0-9]*\) w=\([0-9]*\) h=\([0-9]*\).*/\1 \2 \3 \4/p' "$dump")"
arm_idle "$dump"; click "$P" $((bx + bw / 2)) $((by + bh / 2)); wait_idle "$dump"
[ "$(dump_field pictureview zoom)" = 100 ] || fail "Zoom Out: $(head -1 "$dump")"
arm_idle "$dump"; press f; wait_idle "$dump"
read -r fitw fith <<<"$(sed -n 's/^shown .*w=\([0-9]*\) h=\([0-9]*\).*/\1 \2/p' "$dump")"
[ "$fitw" -le "$vw" ] && [ "$fith" -le "$vh" ] && { [ "$fitw" -ge $((vw - 2)) ] || [ "$fith" -ge $((vh - 2)) ]; } ||
  fail "Fit shows ${fitw}x$fith in ${vw}x$vh"
arm_idle "$dump"; press Escape; wait_idle "$dump"

# Save Graph... and Save JSON...: the name typed into the file requester decides the format.
for step in "Save Graph...:saved.png" "Save JSON...:saved.json"; do
  item=${step%%:*} name=${step#*:}
  choose "$item"
  C=$(find_window "^Save the")
  xdotool mousemove --window "$C" 20 20
  press End  # the field starts with the chooser's drawer, the program's directory: the name follows it
  type_text "/$name"
  arm_idle "$dump"; press Return; wait_idle "$dump" 30
  [ -s "$SANDBOX/run/$name" ] || fail "$name was not saved: $(cat "$SANDBOX/ramulet.log")"
done
[ "$(od -An -c -j1 -N3 "$SANDBOX/run/saved.png" | tr -d ' ')" = PNG ] || fail "saved.png is no PNG"
python3 "$SOURCES/tests/support/validate_json.py" "$SOURCES/docs/callgraph.schema.json" "$SANDBOX/run/saved.json" ||
  fail "saved.json does not hold to the schema"
quit_ramulet

# Without dot on PATH, Show Graph says what to install.
start_ramulet "$dump" /nonexistent
W=$RAMULET_WIN
profile_example "$W" "$dump"
choose "Show Graph"
R=$(find_window "^System PROBLEM:")
[ -n "$R" ] || fail "no requester without dot"
xdotool mousemove --window "$R" 20 20
arm_idle "$dump"; press Return; wait_idle "$dump"
grep -q '^pictureview' "$dump" && fail "a picture window opened without dot"
quit_ramulet
echo "views_test: the five items wait for a profile; report found in, graph drawn at dot's size and zoomed, both saved"
