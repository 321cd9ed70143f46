#!/usr/bin/env bash
# demo.sh BUILD: builds the two programs the demo needs (quietly: their output is shown only
# when the build fails), prints the report of the bundled example program and draws its call
# graph into docs/wordfreq-graph.png (the picture in the README). A failed Ramulet run fails
# the demo, with what Ramulet said.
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
"$build/bin/Ramulet" --batch --output - --graph docs/wordfreq-graph.png \
  examples/wordfreq.c examples/table.c examples/words.c
echo "The call graph: docs/wordfreq-graph.png"
