#!/usr/bin/env bash
# demo.sh BUILD: profiles the bundled example program, prints the report and draws its call
# graph into docs/wordfreq-graph.png (the picture in the README).
set -euo pipefail
build=${1:-build}
bin="$build/bin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sources=(examples/wordfreq.c examples/table.c examples/words.c)
if "$bin/Ramulet" --help >/dev/null 2>&1; then
  "$bin/Ramulet" --batch --set LISTFILENAME="$work/Ramula.rm" --output "$work/wordfreq" \
    --graph docs/wordfreq-graph.png "${sources[@]}" 2>"$work/log" || {
    cat "$work/log" >&2; exit 1; }
  cat "$work/wordfreq.diagram"
  echo "The call graph: docs/wordfreq-graph.png"
else
  for f in "${sources[@]}"; do
    "$bin/RMDefScanner" "$f" "$work/out"
    echo "$f:"; sed 's/^/    /' "$work/out"
  done
fi
