#!/usr/bin/env bash
# Sets up, builds and runs every test headless, in the debug and the
# sanitizer builds. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh

export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
jobs=$(nproc)

for preset in dev asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
