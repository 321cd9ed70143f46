#!/usr/bin/env bash
# corpus.sh [DIR]: fetches the real-code corpus for RMDefScanner's robustness and speed runs.
# Installs Debian's glibc-source and linux-source-6.1 and unpacks both outside the repository.
set -euo pipefail
dest=${1:-/tmp/ramulet-corpus}
repo=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
case "$dest/" in
  "$repo"/*) echo "corpus.sh: $dest lies inside the repository; choose another directory" >&2; exit 1 ;;
esac

need=()
for pkg in glibc-source linux-source-6.1; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${need[@]}" >/dev/null
fi

# unpack TARBALL NAME: once; a finished unpack leaves a marker so a rerun is quick.
unpack() {
  local tarball=$1 name=$2
  if [ ! -f "$dest/$name/.unpacked" ]; then
    rm -rf "${dest:?}/$name.tmp"
    mkdir -p "$dest/$name.tmp"
    tar -xf "$tarball" -C "$dest/$name.tmp" --strip-components=1
    rm -rf "${dest:?}/$name"
    mv "$dest/$name.tmp" "$dest/$name"
    touch "$dest/$name/.unpacked"
  fi
}

glibc_tar=$(ls /usr/src/glibc/glibc-*.tar.xz | head -n 1)
linux_tar=$(ls /usr/src/linux-source-6.1.tar.xz | head -n 1)
unpack "$glibc_tar" glibc
unpack "$linux_tar" linux

count=$(find "$dest/glibc" "$dest/linux" -type f -name '*.c' | wc -l)
echo "corpus: $dest ($count .c files in $dest/glibc and $dest/linux)"
