#!/usr/bin/env bash
# A preset's build folder whose cache names another source folder (a moved
# checkout) is cleared before it is configured; one that names this checkout
# is kept as it is.
set -euo pipefail
script="$(cd "$(dirname "$0")/.." && pwd)/cmake/configure_preset.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
tree=$(cd "$tree" && pwd -P)

mkdir -p "$tree/root/cmake" "$tree/bin" "$tree/root/build/asan"
cp "$script" "$tree/root/cmake/"
printf '#!/bin/sh\necho "$PWD $*" >> "%s/cmake.log"\n' "$tree" > "$tree/bin/cmake"
chmod +x "$tree/bin/cmake"

printf 'CMAKE_HOME_DIRECTORY:INTERNAL=/old/checkout\n' > "$tree/root/build/asan/CMakeCache.txt"
touch "$tree/root/build/asan/object.o"
PATH="$tree/bin:$PATH" "$tree/root/cmake/configure_preset.sh" asan >/dev/null
[ ! -e "$tree/root/build/asan/object.o" ] || { echo "FAIL: a moved checkout's build folder was kept"; exit 1; }
grep -qxF "$tree/root --preset asan" "$tree/cmake.log" || { echo "FAIL: cmake not run: $(cat "$tree/cmake.log")"; exit 1; }

mkdir -p "$tree/root/build/asan"
printf 'CMAKE_HOME_DIRECTORY:INTERNAL=%s\n' "$tree/root" > "$tree/root/build/asan/CMakeCache.txt"
touch "$tree/root/build/asan/object.o"
PATH="$tree/bin:$PATH" "$tree/root/cmake/configure_preset.sh" asan >/dev/null
[ -e "$tree/root/build/asan/object.o" ] || { echo "FAIL: this checkout's build folder was cleared"; exit 1; }
echo "configure_preset_test: passed"
