#!/usr/bin/env bash
# Sets up, builds the game and its sound process, and starts it in build/play
# with its data root build/play/data/.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target varnel soundarc
mkdir -p build/play/dll build/play/data
cp build/release/varnel build/play/
cp build/release/dll/soundarc build/play/dll/
cd build/play
exec ./varnel "$@"
