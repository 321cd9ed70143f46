# window_lib.sh: helpers of the window tests: a private copy of the programs, starting them
# on the X display, finding their windows and driving them with xdotool as a person would.
# Sourced by the tests; BIN (the build's bin directory) and XCLOSE are set by CTest.
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs the test on a private X server when none is given (ctest outside xvfb-run).
need_display() {
  if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"; fi
}

# A scratch directory with the programs, their icon, the help document and the catalogs,
# so that a test's settings and icon updates never touch the build.
make_sandbox() {
  SANDBOX=$(mktemp -d)
  trap 'stop_all; rm -rf "$SANDBOX"' EXIT
  mkdir -p "$SANDBOX/bin" "$SANDBOX/run"
  cp "$BIN/Ramulet" "$BIN/RamuletWindow" "$BIN/RMDefScanner" "$BIN/MultiView" "$BIN/Ramulet.guide" "$SANDBOX/bin/"
  cp "$BIN/Ramulet.info" "$SANDBOX/bin/"
  cp -r "$BIN/catalogs" "$SANDBOX/bin/" 2>/dev/null || true
  # Each sandbox gets its own scratch drawer (T:, RAM:) and user settings, so runs never
  # share files.
  export TMPDIR="$SANDBOX/tmp" XDG_CONFIG_HOME="$SANDBOX/config"
  mkdir -p "$TMPDIR"
  export LANGUAGE=en LC_ALL=C LANG=C
}

PIDS=()
stop_all() {
  for p in "${PIDS[@]:-}"; do [ -n "$p" ] && kill "$p" 2>/dev/null || true; done
}

# Waits up to $2 seconds (default 20) for the command $1 to succeed.
wait_for() {
  local cond=$1 limit=${2:-20} i
  for ((i = 0; i < limit * 10; i++)); do
    if eval "$cond"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# The id of the visible window whose name matches $1.
find_window() {
  WINDOW_NAME=$1 WINDOW_ID=""
  wait_for 'WINDOW_ID=$(xdotool search --onlyvisible --name "$WINDOW_NAME" 2>/dev/null | head -1); [ -n "$WINDOW_ID" ]' 20 ||
    fail "no window named '$1'"
  echo "$WINDOW_ID"
}

# click WINDOW X Y [BUTTON]: a mouse click at window coordinates.
click() {
  xdotool mousemove --window "$1" "$2" "$3"
  sleep 0.1
  xdotool click "${4:-1}"
  sleep 0.2
}

# Types text; the keyboard goes to the window under the pointer (no window manager).
type_text() { xdotool type --delay 20 "$1"; sleep 0.1; }
press() { xdotool key "$@"; sleep 0.2; }

# The value of field NAME= of the dump line of gadget id $2 in dump file $1.
gadget_field() {
  sed -n "s/^[a-z]* id=$2 .*\b$3=\([^ ]*\).*/\1/p" "$1" | head -1
}

# The program rewrites the dump each time it waits for input: arm_idle forgets the last
# one before an action, wait_idle waits for the next.
arm_idle() { rm -f "$1"; }
wait_idle() {
  wait_for "[ -s '$1' ]" "${2:-60}" || fail "the program did not come back to its event loop"
}

# start_ramulet DUMP [PATH [ARGUMENT...]]: starts the window program in the sandbox's work
# directory (with that PATH when one is given, and those arguments).
start_ramulet() {
  local dump=$1 path=${2:-$PATH}
  shift $(($# < 2 ? $# : 2))
  rm -f "$dump"  # a dump left by an earlier run must not pass for this one's
  (cd "$SANDBOX/run" && PATH=$path RAMULET_WIDGET_DUMP="$dump" exec "$SANDBOX/bin/Ramulet" "$@") >"$SANDBOX/ramulet.log" 2>&1 &
  RAMULET_PID=$!
  PIDS+=("$RAMULET_PID")
  wait_idle "$dump" 20
  RAMULET_WIN=$(find_window "^Ramulet, ")
}

# Waits for the window program to end; its exit status is left in RAMULET_STATUS.
wait_ramulet() {
  wait_for "! kill -0 $RAMULET_PID 2>/dev/null" 20 || fail "Ramulet did not end"
  RAMULET_STATUS=0
  wait "$RAMULET_PID" || RAMULET_STATUS=$?
}

# The PROJECT menu: menu_places DUMP reads the place of every item (counted from 1; bars are
# no items in the open menu), and choose WINDOW LABEL opens the menu with a click and picks
# the item with the keys.
declare -A MENU_PLACE
menu_places() {
  local n=0 label
  while read -r label; do MENU_PLACE[$label]=$((++n)); done < <(grep -o 'item="PROJECT/[^"]*"' "$1" | sed 's/item="PROJECT\/\(.*\)"/\1/')
}
choose() {
  [ -n "${MENU_PLACE[$2]:-}" ] || fail "no menu item $2"
  click "$1" 30 12
  local k
  for ((k = 0; k < ${MENU_PLACE[$2]}; k++)); do press Down; done
  press Return
}

# The file chooser's dump: chooser_row DUMP NAME gives the centre of the row NAME, and
# chooser_button DUMP LABEL the centre of the button LABEL, in the chooser's coordinates.
chooser_row() {
  sed -n "s|^row name=\"$2\" x=\([0-9]*\) y=\([0-9]*\) w=\([0-9]*\) h=\([0-9]*\).*|\1 \2 \3 \4|p" "$1" |
    { read -r x y w h && echo "$((x + 40)) $((y + h / 2))"; }
}
chooser_button() {
  sed -n "s|^button label=\"$2\" x=\([0-9]*\) y=\([0-9]*\) w=\([0-9]*\) h=\([0-9]*\).*|\1 \2 \3 \4|p" "$1" |
    { read -r x y w h && echo "$((x + w / 2)) $((y + h / 2))"; }
}

# The example program, copied into the sandbox's work directory by use_example.
EXAMPLE_SOURCES=(examples/wordfreq.c examples/table.c examples/words.c)
use_example() { cp -r "$SOURCES/examples" "$SANDBOX/run/"; }

# profile_example WINDOW DUMP: the example's files typed into the list one by one, built, the
# output name "wf" and the target main confirmed, and profiled, as a person does it. Gadget
# centres in window coordinates: design position + (0, 25) for the menu bar.
profile_example() {
  local w=$1 dump=$2 f
  for f in "${EXAMPLE_SOURCES[@]}"; do
    click "$w" 370 242        # the file-name field (gadget 9)
    press ctrl+a BackSpace
    type_text "$f"
    arm_idle "$dump"; press Return; wait_idle "$dump"
  done
  arm_idle "$dump"; click "$w" 333 267; wait_idle "$dump"   # "_Build Functions!" (gadget 10)
  click "$w" 440 340          # "Output Name:" (gadget 11)
  type_text "wf"
  arm_idle "$dump"; press Return; wait_idle "$dump"
  arm_idle "$dump"; click "$w" 160 359; wait_idle "$dump"   # "target function" (gadget 5)
  [ "$(gadget_field "$dump" 12 active)" = 1 ] || fail "ticking target function did not enable Function:"
  click "$w" 440 364          # "Function:" (gadget 12)
  type_text "main"
  arm_idle "$dump"; press Return; wait_idle "$dump"
  arm_idle "$dump"; click "$w" 474 395; wait_idle "$dump" 120  # "Make _Profile!" (gadget 17)
  xdotool mousemove --window "$w" 600 300   # over the window's background, no field active
}
