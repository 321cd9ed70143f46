#!/usr/bin/env bash
# install_test.sh: `make install PREFIX=/usr DESTDIR=...` into a fresh directory, under umask 000:
# nothing installed is writable by others; the installed programs are stripped and, started
# through their links in PREFIX/bin from another directory, find each other and their files from
# their own location: the report equals the build's, the German catalog is found, the help
# viewer finds the guide, `man` finds the pages, whose EXAMPLES run as they stand and whose JSON
# documents are installed where the page says. The Debian package CPack makes recommends
# graphviz and holds the programs stripped.
set -euo pipefail
: "${BUILD:?}" "${SOURCES:?}"
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dest=$work/dest

# Under the loosest umask: what is installed gets its own modes, never the installer's.
(umask 000 && make -s -C "$SOURCES" install BUILD="$BUILD" PREFIX=/usr DESTDIR="$dest") >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "make install failed"; }
loose=$(find "$dest/usr" \( -type d -o -type f \) -perm /022 -printf '%m %P\n')
[ -z "$loose" ] || fail "installed with write permission for others: $loose"
for f in lib/ramulet/Ramulet lib/ramulet/RamuletWindow lib/ramulet/RMDefScanner lib/ramulet/Ramulet.guide lib/ramulet/Ramulet.info \
         lib/ramulet/catalogs/de/ramulet.catalog lib/ramulet/catalogs/de/commonfuncs.catalog \
         lib/ramulet/callgraph-json.md lib/ramulet/callgraph.schema.json \
         share/man/man1/Ramulet.1 share/man/man1/RMDefScanner.1; do
  [ -f "$dest/usr/$f" ] || fail "not installed: /usr/$f"
done
cmp -s "$SOURCES/docs/callgraph.schema.json" "$dest/usr/lib/ramulet/callgraph.schema.json" || fail "the installed schema is not the project's"

# stripped DIR: every program in DIR has neither a symbol table nor debugging information.
stripped() {
  local p
  for p in "$1"/*; do
    [ -f "$p" ] && [ -x "$p" ] || continue
    if readelf -S "$p" | grep -qE '\.(symtab|debug_info)\b'; then fail "not stripped: $p"; fi
  done
}
stripped "$dest/usr/lib/ramulet"
# The files a man page names under PREFIX/lib/ramulet are installed there.
named=$(sed 's/\\f[BIRP]//g; s/\\-/-/g' "$SOURCES/docs/Ramulet.1" | grep -oE 'PREFIX/lib/ramulet/[A-Za-z0-9_-]+\.[A-Za-z0-9._-]*[A-Za-z0-9]' | sort -u)
[ -n "$named" ] || fail "the man page names no file beside the guide"
for f in $named; do
  [ -f "$dest/usr/${f#PREFIX/}" ] || fail "the man page names $f, which is not installed"
done
for p in Ramulet RMDefScanner; do
  [ "$(readlink "$dest/usr/bin/$p")" = "../lib/ramulet/$p" ] || fail "no link /usr/bin/$p"
done

# A user's run: nothing of the build or the source tree in sight.
mkdir -p "$work/run" "$work/tmp"
cp "$SOURCES"/examples/*.c "$SOURCES"/examples/*.h "$work/run/"
export TMPDIR=$work/tmp HOME=$work/home XDG_CONFIG_HOME=$work/home/.config LANGUAGE=en PATH=/usr/bin:/bin
unset RAMULET_CATALOG_DIR DISPLAY
sources=(wordfreq.c table.c words.c)
cd "$work/run"
"$dest/usr/bin/Ramulet" --batch --output installed "${sources[@]}" || fail "the installed Ramulet failed"
"$BUILD/bin/Ramulet" --batch --output built "${sources[@]}" || fail "the build's Ramulet failed"
cmp -s installed.diagram built.diagram || fail "the installed Ramulet's report differs from the build's"
grep -q '^     Total source size = 2999 bytes in 148 lines for 3 modules$' installed.diagram ||
  fail "the report lacks the examples' statistics"
[ -z "$(ls -A "$TMPDIR/ramulet-$(id -u)")" ] || fail "the run left scratch files"

LANGUAGE=de "$dest/usr/bin/Ramulet" --batch --output deutsch "${sources[@]}" || fail "the German run failed"
grep -q 'Modulstatistik "Pfad = ' deutsch.diagram || fail "the installed catalogs were not found"

"$dest/usr/bin/RMDefScanner" wordfreq.c names.out || fail "the installed RMDefScanner failed"
grep -qx main names.out || fail "RMDefScanner's names: $(cat names.out)"

# The help command names PREFIX/bin/Ramulet.guide (the name started plus .guide); the viewer
# finds it beside itself. Without a display it stops only after reading the document.
set +e
"$dest/usr/lib/ramulet/MultiView" "$dest/usr/bin/Ramulet.guide" 2>"$work/viewer.log"
status=$?
set -e
[ "$status" = 20 ] && grep -q 'no display' "$work/viewer.log" || fail "the viewer did not find the guide: $(cat "$work/viewer.log")"

if command -v man >/dev/null; then
  for page in Ramulet RMDefScanner; do
    found=$(MANPATH="$dest/usr/share/man" man -w "$page" 2>/dev/null) || fail "man does not find $page"
    [ "$found" = "$dest/usr/share/man/man1/$page.1" ] || fail "man finds $page at $found"
    MANPATH="$dest/usr/share/man" man "$page" 2>/dev/null | grep -q '^EXAMPLES' || fail "$page's page shows no EXAMPLES"
  done
fi

# Every command of the pages' EXAMPLES runs as it stands, on the examples as project/.
mkdir -p "$work/examples/project"
cp "$SOURCES"/examples/*.c "$SOURCES"/examples/*.h "$work/examples/project/"
cd "$work/examples"
examples=0
while IFS= read -r command; do
  PATH="$dest/usr/bin:$PATH" bash -c "$command" </dev/null >"$work/example.log" 2>&1 || fail "the example '$command' failed: $(cat "$work/example.log")"
  examples=$((examples + 1))
done < <(sed -n '/^\.EX/,/^\.EE/p' "$dest"/usr/share/man/man1/*.1 | grep -v '^\.E[XE]' | sed 's/\\-/-/g')
[ "$examples" -ge 2 ] || fail "the pages have no examples"
[ -s report.diagram ] && [ -s graph.json ] && [ -s site/index.html ] && [ -s calls.txt ] || fail "the examples wrote no views"
grep -qx 'table_find' names.txt || fail "RMDefScanner's example listed: $(cat names.txt)"

# --rules takes its value in any letter case, as the page says.
cd "$work/run"
for rules in Modern MODERN; do
  "$dest/usr/bin/Ramulet" --batch --rules "$rules" --output "case-$rules" "${sources[@]}" || fail "--rules $rules was refused"
  "$dest/usr/bin/Ramulet" --batch --rules modern --output lower "${sources[@]}"
  cmp -s "case-$rules.diagram" lower.diagram || fail "--rules $rules gives another report than --rules modern"
done
"$dest/usr/bin/Ramulet" --batch --rules Classic --output case-classic "${sources[@]}" || fail "--rules Classic was refused"
cmp -s case-classic.diagram installed.diagram || fail "--rules Classic gives another report than the classic run"

# The Debian package: graphviz recommended, the programs stripped.
pkg=$work/package
cpack -G DEB -B "$pkg" --config "$BUILD/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$pkg"/ramulet_*.deb)
[ "$(dpkg-deb -f "$deb" Recommends)" = graphviz ] || fail "the package recommends '$(dpkg-deb -f "$deb" Recommends)'"
dpkg-deb -x "$deb" "$pkg/root"
stripped "$pkg/root/usr/lib/ramulet"
[ -f "$pkg/root/usr/lib/ramulet/callgraph-json.md" ] || fail "the package lacks the JSON format's description"
echo "install_test: the installed programs are stripped and find each other and their files; the pages' $examples examples run; the package recommends graphviz"
