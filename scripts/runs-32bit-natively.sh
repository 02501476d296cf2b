#!/usr/bin/env bash
# runs-32bit-natively.sh: status 0 when this machine's kernel runs 32-bit x86
# Linux programs by itself; otherwise status 1 and the reason, in one line,
# on stderr. Status 2 when the check itself could not be made: that is no
# answer about the machine. A 32-bit Windows under Wine (a WINEARCH=win32 prefix) needs
# that: there every Wine helper (services, plugplay, winedevice) is a 32-bit
# program too, and under qemu's user-mode emulation they crash or hang and a
# run takes half a minute, while the 64-bit prefix emulates only the one
# 32-bit program it runs.
#
# What the machine does decides, never a setting:
#  1. No enabled binfmt_misc entry claims 32-bit x86 programs. The kernel asks
#     binfmt_misc before its own ELF loader, so an entry whose magic and mask
#     match the header of Wine's 32-bit loader (or of the probe below) sends
#     every such program to its interpreter (qemu-i386 here), even on a kernel
#     that could run them itself.
#  2. A 32-bit x86 program written here byte by byte, which only waits for
#     its standard input to end and then ends with status 42, starts and
#     ends so: the kernel has IA32 support, built in and switched on; and
#     while it waits, the kernel shows it running as itself, not as an
#     interpreter's program (an entry that binfmt_misc, not mounted here,
#     could not show in 1).
# Nothing here writes to binfmt_misc. OSKAVEL_BINFMT_MISC names another folder
# to read the entries from (the tests' stand-ins).
set -uo pipefail
. "$(dirname "$0")/i386-elf.sh"  # the header of a 32-bit x86 program
binfmt="${OSKAVEL_BINFMT_MISC:-/proc/sys/fs/binfmt_misc}"
loader=/usr/lib/wine/wine  # Wine's 32-bit loader

folder="$(mktemp -d "${TMPDIR:-/tmp}/oskavel-32bit.XXXXXX")" || exit 2
trap 'rm -rf "$folder"' EXIT
probe="$folder/probe"
# ELF header (the i386 one's first 20 bytes: 32-bit, executable; then
# entry 0x08048054), one loadable segment of the whole 106-byte file at
# 0x08048000, then: read(0, esp, 1) (xor eax,eax; mov al,3; xor ebx,ebx;
# mov ecx,esp; xor edx,edx; inc edx; int 0x80), which waits for standard
# input to end, and exit(42) (xor ebx,ebx; mov bl,42; xor eax,eax; inc eax;
# int 0x80).
elf=$(hex_escaped "$i386_magic")
elf+='\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00'
elf+='\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00'
elf+='\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08'
elf+='\x00\x80\x04\x08\x6a\x00\x00\x00\x6a\x00\x00\x00\x05\x00\x00\x00'
elf+='\x00\x10\x00\x00'
elf+='\x31\xc0\xb0\x03\x31\xdb\x89\xe1\x31\xd2\x42\xcd\x80'
elf+='\x31\xdb\xb3\x2a\x31\xc0\x40\xcd\x80'
printf '%b' "$elf" >"$probe"
chmod +x "$probe"

# The first bytes of a file as one string of hex digits.
head_hex() { od -An -tx1 -v -N 128 "$1" | tr -d ' \n'; }

# Whether an entry's magic, at its offset and under its mask, matches a header.
entry_matches() {
  local entry=$1 header=$2 offset=0 magic="" mask="" key value i byte
  while read -r key value; do
    case "$key" in
      offset) offset=$value ;;
      magic) magic=$value ;;
      mask) mask=$value ;;
    esac
  done <"$entry"
  [ -n "$magic" ] || return 1  # an entry that matches file name extensions
  for ((i = 0; i < ${#magic} / 2; i++)); do
    byte=${header:(offset + i) * 2:2}
    [ -n "$byte" ] || return 1
    local m=ff
    [ -n "$mask" ] && m=${mask:i * 2:2}
    (( (0x$byte & 0x$m) == (0x${magic:i * 2:2} & 0x$m) )) || return 1
  done
}

headers=("$(head_hex "$probe")")
[ -f "$loader" ] && headers+=("$(head_hex "$loader")")
if grep -qsx enabled "$binfmt/status"; then
  for entry in "$binfmt"/*; do
    case "${entry##*/}" in register | status) continue ;; esac
    grep -qsx enabled "$entry" || continue
    for header in "${headers[@]}"; do
      if entry_matches "$entry" "$header"; then
        interpreter=$(awk '$1 == "interpreter" { print $2 }' "$entry")
        echo "32-bit x86 programs run here only through ${interpreter:-an interpreter} (binfmt_misc entry ${entry##*/}), not natively" >&2
        exit 1
      fi
    done
  done
fi

# The probe waits for its standard input to end, and meanwhile the kernel
# tells what it runs: /proc/PID/exe is the probe when the kernel runs it
# itself, the interpreter when a binfmt_misc entry handed it on. That holds
# also where binfmt_misc's entries cannot be read above (not mounted here,
# as in a container or a chroot), while they still apply.
mkfifo "$folder/input" || exit 2
"$probe" <"$folder/input" 2>"$folder/error" &
pid=$!
exec 3>"$folder/input"
shell=$(readlink "/proc/$$/exe")
ran=$shell
for ((i = 0; i < 600; i++)); do
  ran=$(readlink "/proc/$pid/exe" 2>/dev/null) || break  # ended without starting
  [ "$ran" = "$shell" ] || break
  sleep 0.05
done
exec 3>&-
wait "$pid"
status=$?
if [ "$status" != 42 ]; then
  reason=$(tr '\n' ' ' <"$folder/error" | sed 's/.*: //; s/ *$//')
  echo "this kernel does not run 32-bit x86 programs (${reason:-status $status})" >&2
  exit 1
fi
if [ "$ran" = "$shell" ]; then
  echo "runs-32bit-natively.sh: cannot tell what ran the probe" >&2
  exit 2
fi
if [ "$ran" != "$(readlink -f "$probe")" ]; then
  echo "32-bit x86 programs run here only through $ran (a binfmt_misc entry that $binfmt" \
       "does not show), not natively" >&2
  exit 1
fi
