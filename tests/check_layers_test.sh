#!/usr/bin/env bash
# The layer check passes on a tree whose includes point down or across and
# fails, naming the file and the include, on one with an upward include.
set -euo pipefail
check="$(cd "$(dirname "$0")/.." && pwd)/tools/check_layers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

mkdir -p "$tree/host/system" "$tree/client/system" "$tree/client/platform" "$tree/client/game/main"
echo '#include "host/system/debug_output.h"' > "$tree/client/system/cpu.cpp"
echo '#include "system/cpu.h"' > "$tree/client/platform/cwindow.cpp"
printf '#include "platform/cwindow.h"\n#include "game/main/cglobal.h"\n' > "$tree/client/game/main/cglobal.cpp"
"$check" "$tree" >/dev/null || { echo "FAIL: a clean tree was refused"; exit 1; }

printf '#include <cstdio>\n\n#include "game/main/cglobal.h"\n' > "$tree/client/system/cpu_bad.cpp"
echo '#include "system/cpu.h"' > "$tree/host/system/host_bad.h"
if output=$("$check" "$tree" 2>&1); then
  echo "FAIL: upward includes passed"; exit 1
fi
for expected in 'client/system/cpu_bad.cpp:3: includes "game/main/cglobal.h"' \
                'host/system/host_bad.h:1: includes "system/cpu.h"'; do
  grep -qF "$expected" <<<"$output" || { echo "FAIL: missing \"$expected\" in: $output"; exit 1; }
done
echo "check_layers_test: passed"
