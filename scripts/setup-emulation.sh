#!/usr/bin/env bash
# Makes 32-bit Windows programs runnable under Wine on this machine. Where
# the kernel runs no 32-bit Linux programs, Wine's 32-bit loader runs
# through qemu's user-mode emulation, registered with binfmt_misc. A machine
# that runs 32-bit programs natively needs none of that and is left alone.
# Idempotent and quiet when everything is in place. Exit status 0 when 32-bit
# programs run, 1 (with the reason on stderr) when they cannot here, 2 when
# what they need is missing or could not be installed, or Wine's 32-bit
# loader fails on a machine that runs 32-bit programs natively: a failure,
# not an answer. Every reason shows what the loader itself said.
#
# OSKAVEL_WINE32 names another loader and OSKAVEL_BINFMT_MISC another
# binfmt_misc folder (the tests' stand-ins).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

loader="${OSKAVEL_WINE32:-/usr/lib/wine/wine}"  # Wine's 32-bit loader (package wine32:i386)
binfmt="${OSKAVEL_BINFMT_MISC:-/proc/sys/fs/binfmt_misc}"
. "$here/wine-env.sh"  # the emulator's reserved range, as every Wine run has it
. "$here/i386-elf.sh"  # the header of a 32-bit x86 program

# Whether the loader starts; what it said is kept in $said. The question is
# the loader's alone: the caller's prefix, which Wine checks even for
# --version, has no part in it.
said=
runs_32bit() { said=$(env -u WINEPREFIX -u WINEARCH "$loader" --version 2>&1); }
cannot() { echo "32-bit tier: $1 (Wine's 32-bit loader $loader said: ${said:-nothing})" >&2; exit 1; }

"$here/install-deps.sh" --emu || { echo "32-bit tier: could not install qemu-user-static and wine32" >&2; exit 2; }
if [ ! -f "$loader" ]; then
  echo "32-bit tier: Wine's 32-bit loader $loader is missing (package wine32:i386)" >&2
  exit 2
fi
runs_32bit && exit 0

# On a machine that runs 32-bit programs itself, emulation is no answer: the
# loader is broken, and qemu must not take over its programs.
natively=0
reason=$("$here/runs-32bit-natively.sh" 2>&1) || natively=$?
case "$natively" in
  0) echo "32-bit tier: Wine's 32-bit loader $loader does not start, on a machine that runs" \
          "32-bit programs natively; it said: ${said:-nothing}" >&2; exit 2 ;;
  1) ;;
  *) echo "32-bit tier: cannot tell whether this machine runs 32-bit programs: $reason" >&2; exit 2 ;;
esac

if [ "$(id -u)" != 0 ]; then
  cannot "this machine runs no 32-bit programs and setting up emulation needs root"
fi
if [ ! -e "$binfmt/register" ]; then
  mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null ||
    cannot "binfmt_misc cannot be mounted at $binfmt"
fi
if ! grep -qs "magic $i386_magic" "$binfmt"/*; then
  # F keeps the interpreter open so it works inside any mount namespace.
  printf '%s' ":qemu-i386:M::$(hex_escaped "$i386_magic"):$(hex_escaped "$i386_mask"):/usr/bin/qemu-i386-static:F" \
    > "$binfmt/register" 2>/dev/null || cannot "cannot register qemu-i386-static with binfmt_misc"
fi
if [ -e "$binfmt/qemu-i386" ] && ! grep -qx enabled "$binfmt/qemu-i386"; then
  echo 1 > "$binfmt/qemu-i386"
fi
runs_32bit || cannot "the loader still does not start under emulation"
