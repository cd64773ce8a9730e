#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own.
# Layers, lowest first: host, client/system, client/platform,
# client/graphics, client/game (with client/tools beside it).
# Usage: check_layers.sh [ROOT]   (ROOT defaults to the project folder)
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"

# The rank of a file's folder, or of an include path's first component.
folder_rank() {
  case "$1" in
    host/*) echo 0 ;;
    client/system/*) echo 1 ;;
    client/platform/*) echo 2 ;;
    client/graphics/*) echo 3 ;;
    client/game/* | client/tools/*) echo 4 ;;
    *) echo -1 ;;
  esac
}
include_rank() {
  case "$1" in
    host/*) echo 0 ;;
    system/*) echo 1 ;;
    platform/*) echo 2 ;;
    graphics/*) echo 3 ;;
    game/* | tools/*) echo 4 ;;
    *) echo -1 ;;
  esac
}

failures=0
cd "$root"
while IFS= read -r file; do
  own=$(folder_rank "$file")
  [ "$own" -ge 0 ] || continue
  while IFS=: read -r line path; do
    rank=$(include_rank "$path")
    if [ "$rank" -gt "$own" ]; then
      echo "$file:$line: includes \"$path\", a header of a higher layer" >&2
      failures=$((failures + 1))
    fi
  done < <(grep -n -o -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$file" |
           sed -E 's/^([0-9]+):.*"([^"]+)"$/\1:\2/')
done < <(find host client -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) 2>/dev/null | sort)

if [ "$failures" -gt 0 ]; then
  echo "check_layers: $failures upward include(s)" >&2
  exit 1
fi
echo "check_layers: every include points down or across"
