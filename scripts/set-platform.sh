#!/usr/bin/env bash
# Makes a Wine prefix pretend one of the Windows platforms of
# scripts/platforms.txt, for the programs that the tests and ./run.sh start.
# The one reader of that table.
#
#   set-platform.sh names BUILD [WINDOWS]     the names that BUILD (win32|win64) can take,
#                                             only those of a 32- or 64-bit Windows if given
#   set-platform.sh check BUILD NAME          status 0 when BUILD can take NAME; else the
#                                             known names on stderr and status 2
#   set-platform.sh describe NAME             the platform's row as `column = value` lines
#   set-platform.sh width NAME                the Windows's own width: 32 or 64
#   set-platform.sh runnable NAME             status 0 when this machine can run NAME; else
#                                             the reason in one line on stderr and status 1
#   set-platform.sh apply PREFIX BUILD NAME   check, then set the prefix up
#
# A NAME is one word of letters, digits and '-', matched whole; any other is
# unknown, and an unknown NAME ends every command with the known names on
# stderr and status 2.
#
# Wine's version setting comes from the prefix's registry (winecfg -v writes
# it), so today's builds are the nearest setting with the build number and
# product type written over it; old answers that a 64-bit prefix refuses as
# a whole go per program. A 32-bit Windows needs a 32-bit prefix
# (WINEARCH=win32), a 64-bit one a 64-bit prefix. Switching needs no new
# prefix: every apply first resets the setting, so nothing of the previous
# platform is left. Prints nothing on standard output but what is asked.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/wine-env.sh"  # prefix_is_32bit
table="$here/platforms.txt"
# The programs whose per-program setting an old platform sets.
programs=(oskavel.exe version_probe.exe)

rows() { grep -v '^[[:space:]]*\(#\|$\)' "$table"; }

# A platform name is one word of letters, digits and '-'. Anything else
# (several lines, a pattern, an escape) names no platform, whatever a reader
# of the table would make of it. The table is read with the words handed
# over in the environment, where awk decodes no escapes.
is_name() {
  local LC_ALL=C
  [[ $1 =~ ^[A-Za-z0-9-]+$ ]]
}

# The names of the table's rows that BUILD can take (all of them for
# "any"), only those of a WINDOWS-bit Windows if given.
names() {
  rows | BUILD=$1 WINDOWS=${2:-} awk '
    (ENVIRON["BUILD"] == "any" || $3 == "both" || $3 == ENVIRON["BUILD"]) &&
    (ENVIRON["WINDOWS"] == "" || $2 == ENVIRON["WINDOWS"]) { print $1 }'
}

# Names as a list to read, indented, on standard output.
name_list() { names "$@" | paste -sd' ' | fold -s -w 78 | sed 's/ *$//; s/^/  /'; }

# A name as the messages show it: quoted, its line ends and other control
# characters written out.
shown() {
  local LC_ALL=C
  if [[ $1 == *[![:print:]]* ]]; then
    printf '%q' "$1"
  else
    printf "'%s'" "$1"
  fi
}

# Sets row_COLUMN for each column of the platform's row, in the table's
# order; status 1 when there is no such platform.
read_row() {
  local line
  is_name "$1" || return 1
  line=$(rows | NAME=$1 awk '$1 == ENVIRON["NAME"]') && [ -n "$line" ] || return 1
  read -r row_name row_windows row_builds row_setting row_program row_build row_type \
    row_purpose row_major row_minor <<<"$line"
}

known_row() {
  read_row "$1" && return 0
  {
    echo "set-platform.sh: unknown Windows platform $(shown "$1"). Platforms:"
    name_list any
  } >&2
  exit 2
}

describe() {
  known_row "$1"
  printf '%s = %s\n' name "$row_name" windows "$row_windows" builds "$row_builds" \
    setting "$row_setting" program "$row_program" build "$row_build" type "$row_type" \
    purpose "$row_purpose" major "$row_major" minor "$row_minor"
}

# One word to read whole, so that a caller never decides from the first
# lines of a longer answer.
width() {
  known_row "$1"
  echo "$row_windows"
}

runnable() {
  known_row "$1"
  [ "$row_windows" = 64 ] && return 0
  local reason
  reason=$("$here/runs-32bit-natively.sh" 2>&1) && return 0
  echo "'$1' is a 32-bit Windows, which runs only where the kernel runs 32-bit programs natively: $reason" >&2
  exit 1
}

check() {
  local build=$1 name=$2
  case "$build" in
    win32|win64) ;;
    *) echo "set-platform.sh: unknown build '$build' (win32 or win64)" >&2; exit 2 ;;
  esac
  local known
  known=$(names "$build")
  if ! is_name "$name" || ! grep -qxF -- "$name" <<<"$known"; then
    {
      if read_row "$name" && [ "$row_windows" = 32 ]; then
        echo "The $build build cannot run on '$name': a 32-bit Windows runs only 32-bit programs (OSKAVEL_BUILD=win32)."
        echo "Platforms for the $build build:"
      elif [ -n "${row_name:-}" ]; then
        echo "The $build build cannot run on '$name': Wine gives those answers to 32-bit programs only (OSKAVEL_BUILD=win32)."
        echo "Platforms for the $build build:"
      else
        echo "Unknown Windows platform $(shown "$name"). Platforms for the $build build:"
      fi
      name_list "$build"
    } >&2
    exit 2
  fi
}

# A registry file for regedit: the per-program settings, and the build and
# product type, on 64-bit Windows over both registry views (a 32-bit
# program reads its own).
registry_file() {
  local program=$1 build=$2 type=$3 windows=$4 exe
  printf 'REGEDIT4\r\n'
  for exe in "${programs[@]}"; do
    printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\%s]\r\n' "$exe"
    if [ "$program" = - ]; then
      printf '"Version"=-\r\n'
    else
      printf '"Version"="%s"\r\n' "$program"
    fi
  done
  if [ "$build" != - ]; then
    local view views=('Software')
    [ "$windows" = 64 ] && views+=('Software\Wow6432Node')
    for view in "${views[@]}"; do
      printf '\r\n[HKEY_LOCAL_MACHINE\\%s\\Microsoft\\Windows NT\\CurrentVersion]\r\n' "$view"
      printf '"CurrentBuildNumber"="%s"\r\n"CurrentBuild"="%s"\r\n' "$build" "$build"
    done
  fi
  if [ "$type" != - ]; then
    printf '\r\n[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\ProductOptions]\r\n'
    printf '"ProductType"="%s"\r\n' "$type"
  fi
}

# Runs a Wine program that writes settings into the prefix. Writing them
# again does no harm, so a call that fails is made once more before the
# apply gives up; what Wine said goes to stderr after each failure.
setting_call() {
  local prefix=$1; shift
  local log="$prefix/oskavel-platform.log" attempt
  for attempt in 1 2; do
    "$here/wine.sh" --errors "$@" </dev/null >"$log" 2>&1 && return 0
    echo "set-platform.sh: '$*' failed (attempt $attempt of 2); Wine said:" >&2
    sed 's/^/  /' "$log" >&2
  done
  exit 1
}

apply() {
  local prefix=$1 build=$2 name=$3
  check "$build" "$name"
  # An empty PREFIX would be the current folder to cd, and a missing one
  # no prefix at all: Wine would make or change another.
  if [ -z "$prefix" ] || [ ! -d "$prefix" ]; then
    echo "set-platform.sh: no prefix folder: '$prefix'" >&2
    exit 2
  fi
  prefix="$(cd "$prefix" && pwd)"
  local state="$prefix/oskavel-platform"
  # The last platform applied to this prefix is still in place.
  [ "$(cat "$state" 2>/dev/null)" = "$name" ] && return 0

  read_row "$name"
  # A prefix is 32-bit for good once made (its registry says so), and
  # Wine's settings cannot change its width.
  local prefix_windows=64
  prefix_is_32bit "$prefix" && prefix_windows=32
  if [ "$prefix_windows" != "$row_windows" ]; then
    echo "set-platform.sh: '$name' is a $row_windows-bit Windows, $prefix is a $prefix_windows-bit prefix" >&2
    exit 2
  fi
  export WINEPREFIX="$prefix"
  rm -f "$state"
  setting_call "$prefix" winecfg -v "$row_setting"
  local reg="$prefix/oskavel-platform.reg"
  registry_file "$row_program" "$row_build" "$row_type" "$row_windows" >"$reg"
  setting_call "$prefix" regedit /s "Z:${reg//\//\\}"
  echo "$name" >"$state"
}

case "${1:-}" in
  names) { { [ $# -eq 2 ] || [ $# -eq 3 ]; } && [[ $2 =~ ^win(32|64)$ && ${3:-32} =~ ^(32|64)$ ]]; } ||
           { echo "usage: set-platform.sh names win32|win64 [32|64]" >&2; exit 2; }
         names "$2" "${3:-}" ;;
  describe) [ $# -eq 2 ] || { echo "usage: set-platform.sh describe NAME" >&2; exit 2; }; describe "$2" ;;
  width) [ $# -eq 2 ] || { echo "usage: set-platform.sh width NAME" >&2; exit 2; }; width "$2" ;;
  runnable) [ $# -eq 2 ] || { echo "usage: set-platform.sh runnable NAME" >&2; exit 2; }; runnable "$2" ;;
  check) [ $# -eq 3 ] || { echo "usage: set-platform.sh check BUILD NAME" >&2; exit 2; }; check "$2" "$3" ;;
  apply) [ $# -eq 4 ] || { echo "usage: set-platform.sh apply PREFIX BUILD NAME" >&2; exit 2; }; apply "$2" "$3" "$4" ;;
  *) echo "usage: set-platform.sh names BUILD [32|64] | check BUILD NAME | describe NAME | width NAME" \
          "| runnable NAME" \
          "| apply PREFIX BUILD NAME" >&2; exit 2 ;;
esac
