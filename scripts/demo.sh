#!/usr/bin/env bash
# demo.sh BUILD: builds the two programs the demo needs (quietly: their output is shown only
# when the build fails), prints the report of the bundled example program, draws its call
# graph into docs/wordfreq-graph.png and writes its HTML site into BUILD/wordfreq-site, of
# which headless Chromium takes the screenshot docs/wordfreq-site.png (the pictures in the
# README). A failed Ramulet run fails the demo, with what Ramulet said.
set -euo pipefail
build=${1:-build}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$build" -j "$(nproc)" --target Ramulet RMDefScanner; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "demo: the programs could not be built" >&2
  exit 1
fi
"$build/bin/Ramulet" --batch --output - --graph docs/wordfreq-graph.png --html "$build/wordfreq-site" \
  examples/wordfreq.c examples/table.c examples/words.c
echo "The call graph: docs/wordfreq-graph.png"
echo "The site: $build/wordfreq-site/index.html"
profile=$(mktemp -d)
trap 'rm -f "$log"; rm -rf "$profile"' EXIT
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)  # Chromium refuses root without it
chromium --headless --disable-gpu --no-first-run --disable-background-networking --disable-component-update \
  --disable-sync --user-data-dir="$profile" "${sandbox[@]}" --window-size=1000,720 \
  --screenshot="$PWD/docs/wordfreq-site.png" "file://$(cd "$build/wordfreq-site" && pwd)/f5_table_add.html" >"$log" 2>&1 ||
  { cat "$log" >&2; echo "demo: chromium could not take the screenshot" >&2; exit 1; }
echo "A page of it: docs/wordfreq-site.png"
