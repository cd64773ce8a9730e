#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the game
# need. Quick when everything is already there; installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  zlib1g-dev libpng-dev libfreetype-dev libfontconfig-dev fonts-wqy-zenhei
  libsdl2-dev libsdl2-mixer-dev libvorbis-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
