#!/usr/bin/env bash
# install_test.sh: `make install PREFIX=/usr DESTDIR=...` into a fresh directory, under umask 000:
# nothing installed is writable by others; the installed programs, started through their links
# in PREFIX/bin from another directory, find each other and their files from their own
# location: the report equals the build's, the German catalog is found, the help viewer finds
# the guide, and `man` finds the pages.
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
         share/man/man1/Ramulet.1 share/man/man1/RMDefScanner.1; do
  [ -f "$dest/usr/$f" ] || fail "not installed: /usr/$f"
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
  done
fi
echo "install_test: the installed programs find each other and their files"
