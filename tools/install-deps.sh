#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the Debian package need, only those that
# are missing.
# Usage: tools/install-deps.sh [extra-package...]
set -euo pipefail

packages=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqcustomplot-dev
  libtinyxml-dev libmuparser-dev libfftw3-dev libfast-float-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool
  x11-utils imagemagick poppler-utils locales python3
  librsvg2-bin desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl groff-base
  dpkg-dev lintian "$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! $sudo apt-get install -y --no-install-recommends "${missing[@]}"; then
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
