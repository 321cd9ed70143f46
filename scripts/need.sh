#!/usr/bin/env bash
# need.sh COMMAND PACKAGE: installs the Debian package when the command is missing (through
# sudo when not root). Used by the benchmark scripts for their comparison tools.
set -euo pipefail
command -v "$1" >/dev/null && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing $2 for $1"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$2" >/dev/null || {
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$2" >/dev/null; }
