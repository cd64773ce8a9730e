#!/usr/bin/env bash
# Sets up, builds the game and its sound process, and starts it in build/play
# with its data root build/play/data/. When that folder is missing or empty it
# is filled with the sample data root first; a data root put there is kept.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh

cmake/configure_preset.sh release
cmake --build --preset release -j "$(nproc)" --target varnel soundarc varnel_play_data
mkdir -p build/play/dll
if [ ! -d build/play/data ] || [ -z "$(ls -A build/play/data)" ]; then
  build/release/tools/varnel_play_data build/play/data
fi
cp build/release/varnel build/play/
cp build/release/dll/soundarc build/play/dll/
cd build/play
exec ./varnel "$@"
