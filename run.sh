#!/usr/bin/env bash
# ./run.sh [ARGS...]: builds what is missing and runs the utility under Wine,
# passing ARGS through untouched (./run.sh /batch).
#   OSKAVEL_BUILD=win32|win64   which exe: the shipped 32-bit one (default) or the 64-bit build
#   OSKAVEL_WINDOWS=NAME        which Windows Wine pretends (default win10); the names are in
#                               scripts/platforms.txt
#   OSKAVEL_EXE=PATH            run this exe of the OSKAVEL_BUILD width as it is, building
#                               nothing (the tests run one that their own build made)
#   OSKAVEL_PREFIXES=DIR        where the Wine prefixes live: DIR/run-prefix for a 64-bit
#                               Windows, DIR/run-prefix32 for a 32-bit one (default build)
# Standard output carries the program's output alone: installing, building and
# making the prefix report on stderr, so `./run.sh /batch > line.txt` holds
# just the line. The exit status is the program's; 2 for an unknown build or
# platform, or a platform that this machine cannot run, before anything runs.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
build="${OSKAVEL_BUILD:-win32}"
windows="${OSKAVEL_WINDOWS:-win10}"
case "$build" in
  win32|win64) ;;
  *) echo "run.sh: OSKAVEL_BUILD must be win32 or win64" >&2; exit 2 ;;
esac
"$root/scripts/set-platform.sh" check "$build" "$windows" || exit 2
# A 32-bit Windows runs in a 32-bit prefix of its own, and only on a machine
# that runs 32-bit programs natively.
"$root/scripts/set-platform.sh" runnable "$windows" || exit 2
exe="${OSKAVEL_EXE:-}"
prefixes="${OSKAVEL_PREFIXES:-$root/build}"
width=$("$root/scripts/set-platform.sh" width "$windows") || exit 2
prefix="$prefixes/run-prefix"
if [ "$width" = 32 ]; then
  prefix="$prefixes/run-prefix32"
  export WINEARCH=win32
fi

export WINEPREFIX="$prefix"
{
  "$root/scripts/install-deps.sh"
  if [ "$build" = win32 ]; then
    emulation=0
    "$root/scripts/setup-emulation.sh" || emulation=$?
    if [ "$emulation" = 1 ]; then
      echo "run.sh: 32-bit programs cannot run here; use OSKAVEL_BUILD=win64 ./run.sh" >&2
    fi
    [ "$emulation" = 0 ] || exit 1
  fi
  if [ -z "$exe" ]; then
    "$root/scripts/build.sh" "$build"
  fi
  if [ ! -f "$WINEPREFIX/oskavel-prefix-made" ]; then
    echo "run.sh: making a Wine prefix (once, about half a minute)..."
    "$root/scripts/make-prefix.sh" "$WINEPREFIX" || exit 1
  fi
  "$root/scripts/set-platform.sh" apply "$WINEPREFIX" "$build" "$windows"
} >&2
exec "$root/scripts/wine.sh" "${exe:-$root/build/$build/oskavel.exe}" "$@"
