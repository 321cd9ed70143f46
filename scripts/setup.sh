#!/usr/bin/env bash
# setup.sh: installs the Debian packages the build, the tests and the demo need (only the
# missing ones), through sudo when not run as root.
set -euo pipefail
packages=(cmake ninja-build g++ flex libfltk1.3-dev googletest libgtest-dev libgmock-dev dpkg-dev
          xvfb xauth xdotool x11-apps clang libclang-rt-14-dev
          graphviz libgraphviz-dev nlohmann-json3-dev python3-jsonschema
          tidy chromium)  # the HTML site's pages checked by tidy and shown by a real browser
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
