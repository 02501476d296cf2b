#!/usr/bin/env bash
# wine.sh [--errors] PROGRAM [ARGS...]: runs a Windows program under Wine (its
# 64-bit loader, which also starts 32-bit programs, or in a 32-bit prefix its
# 32-bit one), in the prefix that the caller's WINEPREFIX names, with the
# settings of wine-env.sh where the caller set none. Standard output is the
# program's, untouched; standard error is Wine's and the program's, given once
# the program has ended; the exit status is the program's.
#
# --errors is for a log that the caller shows only when the run went wrong:
# Wine's error channel is on (its other channels stay off, so standard output
# is the same), and each start ends with a line giving its status and time.
#
# Now and then Wine cannot start a process at all: it cannot map the shared
# user data, the page the system shares with every process, and exits with
# status 1 before the program's first instruction. It says so ("wine: failed
# to map the shared user data: c0000018", the page's address taken; or "failed
# to open the USD section", "failed to remap the process USD") only on the
# error channel of its memory code, which therefore stays on: without it
# such a launch ends with status 1 and not a word. A launch that failed with
# those words is made again, at most twice more, with a note on standard
# error: either the program never ran, or a process that it started never
# did (a batch file's FOR /F) and it failed for that. A launch that ended
# with status 0 is not made again (its caller is told when the words came
# from a process it started), and every other failure is the program's own.
set -uo pipefail
explain=0
if [ "${1:-}" = --errors ]; then
  explain=1
  export WINEDEBUG=-all,err+all
  shift
fi
if [ -z "${1:-}" ]; then
  echo "usage: wine.sh [--errors] PROGRAM [ARGS...]" >&2
  exit 2
fi
. "$(dirname "$0")/wine-env.sh"
export WINEDEBUG="$WINEDEBUG,err+virtual"
# The Wine loader; its tests put a stand-in here (OSKAVEL_WINE64 for every
# run, OSKAVEL_WINE32 for those in a 32-bit prefix). A 32-bit prefix
# (WINEARCH=win32 when made, `#arch=win32` in its registry since) takes
# Wine's 32-bit loader: the 64-bit one refuses such a prefix.
wine64="${OSKAVEL_WINE64:-/usr/lib/wine/wine64}"
if [ -z "${OSKAVEL_WINE64:-}" ] && { [ "${WINEARCH:-}" = win32 ] ||
  prefix_is_32bit "${WINEPREFIX:-$HOME/.wine}"; }; then
  wine64="${OSKAVEL_WINE32:-/usr/lib/wine/wine}"
fi
if [ ! -f "$wine64" ]; then
  echo "wine.sh: Wine's loader $wine64 is missing, so ${1:-the program} cannot run" >&2
  exit 127
fi
start_failures=(
  -e 'wine: failed to map the shared user data'
  -e ':err:virtual:[[:alnum:]_]+ failed to open the USD section'
  -e ':err:virtual:[[:alnum:]_]+ failed to remap the process USD'
)
attempts=3
errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT

for ((attempt = 1; ; attempt++)); do
  status=0
  started=${EPOCHREALTIME//[!0-9]/}  # microseconds
  "$wine64" "$@" 2>"$errors" || status=$?
  if ((explain)); then
    took=$((${EPOCHREALTIME//[!0-9]/} - started))
    printf 'wine.sh: %s ended with status %d, %d.%02d s after start %d of %d at %(%T)T\n' \
      "$1" "$status" $((took / 1000000)) $((took % 1000000 / 10000)) "$attempt" "$attempts" \
      $((started / 1000000)) >>"$errors"
  fi
  if ((status == 0 || attempt == attempts)) || ! grep -qE "${start_failures[@]}" "$errors"; then
    break
  fi
  echo "wine.sh: Wine could not start $1 (attempt $attempt of $attempts), starting it again:" >&2
  sed 's/^/  /' "$errors" >&2
done
# A process that the program started may have met the same failure; the
# program ran, so it is not made again here, but its caller learns of it.
if ((status == 0)) && grep -qE "${start_failures[@]}" "$errors"; then
  echo "wine.sh: Wine could not start a process that $1 started" >>"$errors"
fi
cat "$errors" >&2
exit "$status"
