#!/bin/sh
# Compiler launcher: runs the compile given as arguments through ccache.
#
# Before it hands out a cached result, ccache reads every file the compile
# read, and a precompiled header is about a hundred megabytes: read at every
# compile that uses it, it costs more than it saves. Told to (the launcher's
# CCACHE_PCH_EXTSUM), ccache reads the small "<header>.gch.sum" beside the
# header instead, which this script writes each time it makes the header. The
# compiler never makes the same header bytes twice, but ccache hands out the
# stored header, so a clone that finds the header in the cache also finds
# every compile that used it.
out=
prev=
for arg in "$@"; do
  [ "$prev" = "-o" ] && out=$arg
  prev=$arg
done
case "$out" in
  *.gch)
    # No checksum while the header is being made: a compile that runs in
    # between (or after this one is killed) then hashes the header itself.
    rm -f "$out.sum"
    "$@" || exit
    sum=$(sha256sum "$out") || exit
    printf '%s\n' "${sum%% *}" > "$out.sum.tmp" && mv "$out.sum.tmp" "$out.sum" ;;
  *)
    exec "$@" ;;
esac
