#!/usr/bin/env bash
# make-prefix.sh [--fresh] PREFIX: makes PREFIX a Wine prefix and leaves its
# Wine server ended, so that settings may change from then on. A prefix counts
# as made only once its first boot has ended well (the file
# oskavel-prefix-made in it): one that stopped half way is made anew, not
# taken as it is, and one already made is kept unless --fresh. WINEARCH=win32
# in the environment makes a 32-bit prefix. When the boot fails, shows what
# Wine said on stderr and exits with status 1.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
fresh=0
if [ "${1:-}" = --fresh ]; then
  fresh=1
  shift
fi
# Wine takes only an absolute prefix; an empty one would make the prefix,
# and its log, at the filesystem's root.
if [ $# -ne 1 ] || [[ $1 != /?* ]]; then
  echo "usage: make-prefix.sh [--fresh] PREFIX (an absolute path)" >&2
  exit 2
fi
export WINEPREFIX="$1"
made="$WINEPREFIX/oskavel-prefix-made"
[ "$fresh" = 0 ] && [ -f "$made" ] && exit 0

/usr/lib/wine/wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# Wine's words go to a file: the prefix's helpers outlive wineboot and would
# hold a caller's pipe open until they end.
log="$WINEPREFIX/oskavel-prefix.log"
if ! "$here/wine.sh" --errors wineboot -i </dev/null >"$log" 2>&1 ||
    ! /usr/lib/wine/wineserver -w >>"$log" 2>&1; then
  echo "making the Wine prefix $WINEPREFIX failed; Wine said:" >&2
  sed 's/^/  /' "$log" >&2
  exit 1
fi
touch "$made"
