#!/usr/bin/env bash
# Configures the build folder of one preset, build/<preset>. CMake refuses a
# build folder whose cache names another source folder, as happens when the
# checkout is moved or copied: such a folder is cleared first. ccache keys each
# compile on paths relative to the source root, so the rebuild reuses the
# objects the old folder compiled.
set -euo pipefail
preset=$1
root=$(cd "$(dirname "$0")/.." && pwd -P)
dir="$root/build/$preset"
cache="$dir/CMakeCache.txt"
if [ -f "$cache" ]; then
  home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
  if [ "$home" != "$root" ]; then
    echo "build/$preset was set up for $home; setting it up again for $root"
    rm -rf "$dir"
  fi
fi
cd "$root"
cmake --preset "$preset" >/dev/null
