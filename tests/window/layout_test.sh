#!/usr/bin/env bash
# layout_test.sh: every gadget of the real window at its design place, size, label and
# initial state, the window's size, its menu and its two frames.
source "$(dirname "$0")/window_lib.sh"
need_display "$@"
make_sandbox
dump=$SANDBOX/dump
start_ramulet "$dump"

# The design table: kind id left top width height label place; window coordinates are the
# design coordinates moved down by the 25-pixel menu bar (the left border is 0). FLTK marks
# the underlined letter with "&".
expected=$(cat <<'TABLE'
checkbox 0 147 383 26 11 "page length" left
checkbox 1 147 406 26 11 "page width" left
checkbox 2 147 429 26 11 "right margin" left
checkbox 3 147 452 26 11 "left margin" left
checkbox 4 147 479 26 11 "statistics only" left
checkbox 5 147 354 26 11 "target function" left
button 6 17 51 101 20 "&Add File" in
button 7 17 79 101 20 "&Delete File" in
listview 8 122 51 495 185 "Source Files:" above
string 9 122 232 495 20 "" in
button 10 264 257 139 20 "&Build Functions!" in
string 11 263 330 355 20 "Output Name:" left
string 12 263 354 355 20 "Function:" left
integer 13 263 383 47 20 "Length:" left
integer 14 263 406 47 20 "Width:" left
integer 15 263 429 47 20 "Right:" left
integer 16 263 452 47 20 "Left:" left
button 17 415 385 118 20 "Make &Profile!" in
button 18 122 257 133 20 "&Load FileList!" in
TABLE
)
while read -r kind id x y w h rest; do
  label=${rest% *}
  place=${rest##* }
  line=$(grep "^$kind id=$id " "$dump") || fail "gadget $id ($kind) is missing"
  want="x=$x y=$y w=$w h=$h label=$label place=$place"
  [[ "$line" == *"$want"* ]] || fail "gadget $id: want '$want', have '$line'"
done <<<"$expected"
[ "$(grep -c ' id=' "$dump")" = 19 ] || fail "not 19 gadgets"

# Initial states: the function field shows main, it and the numbers are disabled, nothing
# is ticked, the list view shows no rows yet; the list view's label is highlighted.
for id in 0 1 2 3 4 5; do [ "$(gadget_field "$dump" $id checked)" = 0 ] || fail "checkbox $id ticked"; done
for id in 12 13 14 15 16; do [ "$(gadget_field "$dump" $id active)" = 0 ] || fail "field $id enabled"; done
for id in 9 11; do [ "$(gadget_field "$dump" $id active)" = 1 ] || fail "field $id disabled"; done
declare -A text=([9]='""' [11]='""' [12]='"main"' [13]='"66"' [14]='"80"' [15]='"5"' [16]='"5"')
declare -A max=([9]=512 [11]=512 [12]=256 [13]=4 [14]=4 [15]=4 [16]=4)
for id in "${!text[@]}"; do
  [ "$(gadget_field "$dump" $id text)" = "${text[$id]}" ] || fail "field $id does not show ${text[$id]}"
  [ "$(gadget_field "$dump" $id max)" = "${max[$id]}" ] || fail "field $id does not take ${max[$id]} characters"
done
[ "$(gadget_field "$dump" 8 rows)" = 0 ] || fail "the list view shows rows before the first change"
[ "$(gadget_field "$dump" 8 bold)" = 1 ] || fail "the list view's label is not highlighted"

# The window: 640 x 500 inside plus the menu bar, centred on the 1280 x 1024 screen, fixed size.
grep -q '^window x=320 y=262 w=640 h=525 title="Ramulet, a profiler of C sources (C) 2026:" resizable=0' "$dump" ||
  fail "window: $(grep '^window' "$dump")"
grep -q '^menubar x=0 y=0 w=640 h=25 ' "$dump" || fail "menu bar: $(grep '^menubar' "$dump")"
for item in 'item="PROJECT/Load Built Functions.." key=none' 'item="PROJECT/Save Built Functions.." key=none' \
            'item="PROJECT/About.." key=ctrl+i' 'item="PROJECT/Help!" key=ctrl+h'; do
  grep -q "$item" "$dump" || fail "menu item $item"
done
grep -q '^box x=7 y=29 w=625 h=254 ' "$dump" || fail "upper frame"
grep -q '^box x=7 y=320 w=625 h=182 ' "$dump" || fail "lower frame"

import -window "$RAMULET_WIN" "$SANDBOX/window.png" 2>/dev/null && [ -n "${SCREENSHOT_DIR:-}" ] &&
  cp "$SANDBOX/window.png" "$SCREENSHOT_DIR/ramulet-window.png"
xdotool mousemove --window "$RAMULET_WIN" 600 300
press q
wait_ramulet
[ "$RAMULET_STATUS" = 0 ] || fail "Q did not end the program with 0 (status $RAMULET_STATUS)"
echo "layout_test: 19 gadgets, window, menu and frames as designed"
