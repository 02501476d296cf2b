# shellcheck shell=bash
# Sourced, not run: the environment that every Wine run here gets, and how
# to tell a prefix's width. A value the caller has set already is kept; the
# prefix (WINEPREFIX) is always the caller's choice.

# Wine quiet: its notes would bury the program's own words on stderr.
export WINEDEBUG="${WINEDEBUG:--all}"
# No .NET or HTML engine: nothing here needs them, and a new prefix would
# otherwise try to install them (a third of its boot time).
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# For 32-bit programs under qemu-user: large enough for Wine's shared user
# data, small enough that qemu finds room quickly (larger values make every
# 32-bit run far slower).
export QEMU_RESERVED_VA="${QEMU_RESERVED_VA:-0x81000000}"

# Whether the prefix at $1 is 32-bit: it is so for good once made (WINEARCH
# at its first boot), and the head of its registry says it. Read here line by
# line, with no reader that quits early on a pipe.
prefix_is_32bit() {
  local line count=0
  [ -f "$1/system.reg" ] || return 1
  while ((count++ < 10)) && IFS= read -r line; do
    [ "$line" = '#arch=win32' ] && return 0
  done <"$1/system.reg"
  return 1
}
