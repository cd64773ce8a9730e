#!/usr/bin/env bash
# Sets up, builds the game and its sample data, and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target varnel soundarc
mkdir -p build/play/dll
cp build/release/varnel build/play/
cp build/release/dll/soundarc build/play/dll/
cd build/play
exec ./varnel "$@"
