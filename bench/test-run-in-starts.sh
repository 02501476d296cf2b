#!/usr/bin/env bash
# bench/test-run-in-starts.sh [--starts N] [COMMAND [ARGS...]]: what a test run
# takes in a unit that travels between machines: the time of one start of
# `cmd /c ver` under Wine, in a 64-bit prefix of its own, measured N times
# (default 40) right before and right after the run. Runs COMMAND (default
# ./test.sh) from the top of the tree and prints its seconds, the mean start
# before and after, and the run's time in starts of the two means' average.
# A shared or busy machine makes every figure larger; the quotient is what
# compares runs on machines of different speed. Status: the command's.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
starts=40
if [ "${1:-}" = --starts ]; then
  starts=$2
  shift 2
fi
[[ $starts =~ ^[1-9][0-9]*$ ]] || { echo "test-run-in-starts.sh: --starts takes a whole number" >&2; exit 2; }
[ $# -gt 0 ] || set -- ./test.sh

scripts/install-deps.sh
prefix="$root/build/bench-starts-prefix"
mkdir -p build
scripts/make-prefix.sh "$prefix"
wine=/usr/lib/wine/wine64
trap 'WINEPREFIX="$prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT

# The mean microseconds of one `cmd /c ver` over $starts starts, in a
# subshell: Wine's settings are not the measured command's. The prefix's
# Wine server stays up for the starts, as a test's does; the first start
# pays for the services and is not counted.
mean_start() {
  local i begin end
  . scripts/wine-env.sh
  unset DISPLAY
  export WINEPREFIX="$prefix"
  "$wine" cmd /c ver >/dev/null 2>&1
  begin=${EPOCHREALTIME/[.,]/}
  for ((i = 0; i < starts; i++)); do
    "$wine" cmd /c ver >/dev/null 2>&1 || { echo "test-run-in-starts.sh: cmd /c ver failed" >&2; exit 1; }
  done
  end=${EPOCHREALTIME/[.,]/}
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  echo $(((end - begin) / starts))
}

before=$(mean_start)
run_begin=${EPOCHREALTIME/[.,]/}
status=0
"$@" || status=$?
run_took=$((${EPOCHREALTIME/[.,]/} - run_begin))
after=$(mean_start)
mean=$(((before + after) / 2))
printf 'one cmd /c ver: %d.%03d s before, %d.%03d s after (%d starts each)\n' \
  $((before / 1000000)) $((before / 1000 % 1000)) $((after / 1000000)) $((after / 1000 % 1000)) "$starts"
printf '%s: %d s, status %d, %d starts of cmd /c ver\n' "$*" $((run_took / 1000000)) "$status" \
  $((run_took / mean))
exit "$status"
