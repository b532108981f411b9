#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Quiet and quick when they are present.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang lld libclang-rt-14-dev pkg-config
  zlib1g-dev libtinyxml-dev libstb-dev libglew-dev libtiff-dev libsdl2-dev libopenal-dev libvorbis-dev libogg-dev
  libgtest-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri lua5.4 valgrind fonts-dejavu-core libfreetype-dev
  x11-apps imagemagick libxtst-dev vorbis-tools xdotool
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
