#!/usr/bin/env bash
# Sets up, builds the sanitizer build (AddressSanitizer and
# UndefinedBehaviorSanitizer, warnings as errors) and runs every test there,
# headless. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh

export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
jobs=$(nproc)

cmake/configure_preset.sh asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -LE suite -j "$jobs"
