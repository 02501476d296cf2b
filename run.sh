#!/usr/bin/env bash
# ./run.sh [ARGS...]: builds what is missing and runs the utility under Wine,
# passing ARGS through untouched (./run.sh /batch).
#   OSKAVEL_BUILD=win32|win64   which exe: the shipped 32-bit one (default) or the 64-bit build
#   OSKAVEL_WINDOWS=NAME        which Windows Wine pretends (default win10); the names are in
#                               scripts/platforms.txt
#   OSKAVEL_EXE=PATH            run this Windows program of the OSKAVEL_BUILD width as it is,
#                               building nothing (the tests run one that their own build made)
#   OSKAVEL_PREFIXES=DIR        where the Wine prefixes live, an absolute path: DIR/run-prefix
#                               for a 64-bit Windows, DIR/run-prefix32 for a 32-bit one
#                               (default build)
# Standard output carries the program's output alone: installing, building,
# making the prefix and Wine's own words go to stderr, so
# `./run.sh /batch > line.txt` holds just the line.
#
# Exit status: the program's own, untouched (0, or 1 when it stopped early or
# its output was lost). run.sh's own failures have statuses of their own:
#   2  a setting refused before anything runs: an unknown build or platform, a
#      platform that this machine cannot run, a relative OSKAVEL_PREFIXES, an
#      OSKAVEL_EXE that is no Windows program
#   3  Wine cannot run the program here: a loader of Wine's is missing, or
#      this machine runs no 32-bit programs
#   4  getting ready failed: installing, building, making the prefix or
#      applying the platform (the step that failed says why)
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

# Whether $1 is a Windows program: the MZ header, and the PE signature where
# it points. Wine hands any other file to a program of its own, whose words
# would reach standard output in place of ours.
is_windows_program() {
  local head offset
  [ -f "$1" ] && [ -r "$1" ] || return 1
  head=$(od -An -tx1 -v -N 64 "$1" | tr -d ' \n')
  [ "${#head}" = 128 ] && [ "${head:0:4}" = 4d5a ] || return 1
  offset=$((16#${head:126:2}${head:124:2}${head:122:2}${head:120:2}))
  [ "$(od -An -tx1 -v -j "$offset" -N 4 "$1" | tr -d ' \n')" = 50450000 ]
}
if [ -n "$exe" ] && ! is_windows_program "$exe"; then
  echo "run.sh: OSKAVEL_EXE is no Windows program: $exe" >&2
  exit 2
fi
# Wine takes only an absolute prefix, and says so only once a run has begun.
if [[ $prefixes != /* ]]; then
  echo "run.sh: OSKAVEL_PREFIXES must be an absolute path, Wine takes no other: $prefixes" >&2
  exit 2
fi

prefix="$prefixes/run-prefix"
if [ "$width" = 32 ]; then
  prefix="$prefixes/run-prefix32"
  export WINEARCH=win32
fi
export WINEPREFIX="$prefix"

# Wine's loaders, with the tests' stand-ins taken as scripts/wine.sh takes them.
wine64_loader="${OSKAVEL_WINE64:-/usr/lib/wine/wine64}"
wine32_loader="${OSKAVEL_WINE32:-/usr/lib/wine/wine}"
# Whether this run takes Wine's 32-bit loader: a 32-bit prefix runs on it,
# and a 64-bit prefix hands the 32-bit exe on to it. A stand-in 64-bit
# loader alone (OSKAVEL_WINE64 without OSKAVEL_WINE32) takes every run, as
# in scripts/wine.sh.
needs_wine32() {
  [ "$width" = 32 ] || [ "$build" = win32 ] || return 1
  [ -z "${OSKAVEL_WINE64:-}" ] || [ -n "${OSKAVEL_WINE32:-}" ]
}
# Stops with status 3 when Wine's KIND loader at PATH of PACKAGE is missing
# even after installing, saying why: installing failed (its own words are
# above), or the package is there without the file.
require_loader() {
  [ -f "$2" ] && return 0
  if [ "$installed" != 0 ]; then
    echo "run.sh: Wine's $1 loader $2 is missing, so Wine cannot run the program here:" \
         "installing $3 failed (above); as root, scripts/install-deps.sh${4:+ $4} installs it"
  else
    echo "run.sh: Wine's $1 loader $2 is missing, so Wine cannot run the program here," \
         "though $3 is installed; as root, apt-get install --reinstall $3 puts it back"
  fi
  exit 3
}
require_loaders() {
  if [ "$width" = 64 ] || ! needs_wine32; then
    require_loader 64-bit "$wine64_loader" wine64 ""
  fi
  if needs_wine32; then
    require_loader 32-bit "$wine32_loader" wine32:i386 --emu
  fi
}
# Whether the 64-bit build could take this run's place.
win64_would_do() {
  [ -f "$wine64_loader" ] && "$root/scripts/set-platform.sh" check win64 "$windows" 2>/dev/null
}

{
  # Everything this run needs is installed first, the 32-bit loader too
  # where the run takes it; only then is anything missing a reason to stop.
  installed=0
  if needs_wine32; then
    "$root/scripts/install-deps.sh" --emu || installed=$?
  else
    "$root/scripts/install-deps.sh" || installed=$?
  fi
  require_loaders
  [ "$installed" = 0 ] || exit 4
  if [ "$build" = win32 ]; then
    emulation=0
    "$root/scripts/setup-emulation.sh" || emulation=$?
    case "$emulation" in
      0) ;;
      1) if win64_would_do; then
           echo "run.sh: the 32-bit exe cannot run here; OSKAVEL_BUILD=win64 ./run.sh runs the 64-bit one"
         else
           echo "run.sh: the 32-bit exe cannot run here"
         fi
         exit 3 ;;
      *) exit 4 ;;
    esac
  fi
  if [ -z "$exe" ]; then
    "$root/scripts/build.sh" "$build" || exit 4
  fi
  if [ ! -f "$WINEPREFIX/oskavel-prefix-made" ]; then
    echo "run.sh: making a Wine prefix (once, about half a minute)..."
    "$root/scripts/make-prefix.sh" "$WINEPREFIX" || exit 4
  fi
  "$root/scripts/set-platform.sh" apply "$WINEPREFIX" "$build" "$windows" || exit 4
} >&2
exec "$root/scripts/wine.sh" "${exe:-$root/build/$build/oskavel.exe}" "$@"
