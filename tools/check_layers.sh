#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own.
# Layers, lowest first: host, client/system, client/platform,
# client/graphics, client/game (with client/tools beside it).
# Usage: check_layers.sh [ROOT]   (ROOT defaults to the project folder)
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

# One awk pass reads every file once. A file's rank comes from its folder, an
# include's from its path's first component; unknown folders rank -1.
report=$({ find host client -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) 2>/dev/null || true; } |
  sort | tr '\n' '\0' | xargs -0 -r awk '
    function folder_rank(path) {
      if (path ~ /^host\//) return 0
      if (path ~ /^client\/system\//) return 1
      if (path ~ /^client\/platform\//) return 2
      if (path ~ /^client\/graphics\//) return 3
      if (path ~ /^client\/(game|tools)\//) return 4
      return -1
    }
    function include_rank(path) {
      if (path ~ /^host\//) return 0
      if (path ~ /^system\//) return 1
      if (path ~ /^platform\//) return 2
      if (path ~ /^graphics\//) return 3
      if (path ~ /^(game|tools)\//) return 4
      return -1
    }
    FNR == 1 { own = folder_rank(FILENAME) }
    own >= 0 && match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]+"/) {
      path = substr($0, RSTART, RLENGTH)
      sub(/^[^"]*"/, "", path)
      sub(/"$/, "", path)
      if (include_rank(path) > own)
        printf "%s:%d: includes \"%s\", a header of a higher layer\n", FILENAME, FNR, path
    }')

if [ -n "$report" ]; then
  echo "$report" >&2
  echo "check_layers: $(wc -l <<<"$report") upward include(s)" >&2
  exit 1
fi
echo "check_layers: every include points down or across"
