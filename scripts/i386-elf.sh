# shellcheck shell=bash
# Sourced, not run: how a 32-bit x86 Linux program begins, as binfmt_misc
# matches it: the first 20 bytes of its ELF header (class 32-bit,
# little-endian, version 1; an executable or shared object for the i386),
# and which of their bits count. setup-emulation.sh registers qemu with
# these, runs-32bit-natively.sh looks for them and writes its probe's header
# with them, and the tests read them from here.
# shellcheck disable=SC2034 # read by the scripts that source this file
i386_magic=7f454c4601010100000000000000000002000300
# shellcheck disable=SC2034
i386_mask=fffffffffffefe00fffffffffffffffffeffffff

# Hex digits as \xNN escapes, one per byte: what printf %b writes as bytes
# and binfmt_misc's register decodes.
hex_escaped() {
  local i
  for ((i = 0; i < ${#1}; i += 2)); do printf '\\x%s' "${1:i:2}"; done
}
