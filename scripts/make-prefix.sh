#!/usr/bin/env bash
# make-prefix.sh [--fresh] PREFIX: makes PREFIX a Wine prefix and leaves its
# Wine server ended, so that settings may change from then on. A prefix counts
# as made only once its first boot has ended well (the file
# oskavel-prefix-made in it): one that stopped half way is made anew, not
# taken as it is, and one already made is kept unless --fresh. WINEARCH=win32
# in the environment makes a 32-bit prefix. When the boot fails, shows what
# Wine said on stderr and exits with status 1.
# Only what this script made is ever removed: PREFIX may be missing, empty,
# or hold its marker or its log (oskavel-prefix.log, written before the first
# boot starts). The filesystem's root, or a folder with anything else in it,
# is refused with status 2 and left as it was.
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
log="$WINEPREFIX/oskavel-prefix.log"
[ "$fresh" = 0 ] && [ -f "$made" ] && exit 0

# "//", "/." or "/x/.." name the root as well as "/" does.
if [ "$(realpath -m -- "$WINEPREFIX")" = / ]; then
  echo "make-prefix.sh: refusing $WINEPREFIX: it is the filesystem's root" >&2
  exit 2
fi
# A folder this script never made could be anyone's: a typo in a setting
# must not cost a user's documents. A symlink is fine: removing it takes the
# link alone.
if [ ! -L "$WINEPREFIX" ] && [ -e "$WINEPREFIX" ]; then
  if [ ! -d "$WINEPREFIX" ]; then
    echo "make-prefix.sh: refusing $WINEPREFIX: it is not a folder" >&2
    exit 2
  fi
  if [ ! -f "$made" ] && [ ! -f "$log" ]; then
    if ! entries=$(ls -A -- "$WINEPREFIX"); then
      echo "make-prefix.sh: refusing $WINEPREFIX: cannot see what it holds" >&2
      exit 2
    fi
    if [ -n "$entries" ]; then
      echo "make-prefix.sh: refusing $WINEPREFIX: it holds files that no run of" \
        "make-prefix.sh made (no oskavel-prefix-made in it); name an empty or a new folder" >&2
      exit 2
    fi
  fi
fi

/usr/lib/wine/wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# Wine's words go to a file: the prefix's helpers outlive wineboot and would
# hold a caller's pipe open until they end.
if ! "$here/wine.sh" --errors wineboot -i </dev/null >"$log" 2>&1 ||
    ! /usr/lib/wine/wineserver -w >>"$log" 2>&1; then
  echo "making the Wine prefix $WINEPREFIX failed; Wine said:" >&2
  sed 's/^/  /' "$log" >&2
  exit 1
fi
touch "$made"
