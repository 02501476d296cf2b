#!/usr/bin/env bash
# Installs what the builds and tests need, through apt only. Idempotent and
# silent when everything is already there.
#   install-deps.sh          toolchain, Wine and test tools
#   install-deps.sh --emu    also what a 32-bit Windows program needs here
#   install-deps.sh --bench  also the benchmark timer
#   install-deps.sh --fresh  also what makes a fresh Debian root (scripts/fresh-machine.sh)
# Last, PowerShell and Pester from NuGet (scripts/install-powershell.sh).
set -euo pipefail

want_emu=0
want_bench=0
want_fresh=0
for arg in "$@"; do
  case "$arg" in
    --emu) want_emu=1 ;;
    --bench) want_bench=1 ;;
    --fresh) want_fresh=1 ;;
    *) echo "install-deps.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

packages=(cmake make g++ clang libclang-rt-14-dev libgtest-dev g++-mingw-w64-i686 g++-mingw-w64-x86-64
          binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 wine64 python3-pefile
          zip clang-format shellcheck black osslsigncode openssl ca-certificates git unzip
          libicu72 libssl3)  # the last two: what the .NET SDK needs that a minimal Debian lacks
if [ "$want_emu" = 1 ]; then
  packages+=(qemu-user-static wine32:i386)
fi
if [ "$want_bench" = 1 ]; then
  packages+=(hyperfine)
fi
if [ "$want_fresh" = 1 ]; then
  packages+=(mmdebstrap)
fi

# A name without an architecture is this machine's own (or one for all):
# with i386 added, dpkg-query answers for libicu72:i386 too, and a package
# installed for both would otherwise never read as installed.
native=$(dpkg --print-architecture)
installed() {
  local name=$1 arch=$native answer
  if [[ "$name" == *:* ]]; then
    arch=${name##*:}
  fi
  answer=$(dpkg-query -W -f='${Architecture} ${db:Status-Status}\n' "$name" 2>/dev/null) || return 1
  [[ $'\n'"$answer"$'\n' == *$'\n'"$arch installed"$'\n'* || $'\n'"$answer"$'\n' == *$'\n'"all installed"$'\n'* ]]
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
[ "${#missing[@]}" -eq 0 ] && exec "$(dirname "$0")/install-powershell.sh"

if [ "$(id -u)" != 0 ]; then
  echo "install-deps.sh: missing packages (${missing[*]}) and not root: install them with apt-get" >&2
  exit 1
fi

foreign=$(dpkg --print-foreign-architectures)
for p in "${missing[@]}"; do
  if [[ "$p" == *:i386 ]] && ! grep -qx i386 <<<"$foreign"; then
    dpkg --add-architecture i386
    foreign+=$'\ni386'
  fi
done

echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq >/dev/null || { echo "install-deps.sh: apt-get update failed" >&2; exit 1; }
# A fresh log of our own: a fixed name under /tmp could be a link that
# someone else planted for root to write through.
log=$(mktemp /tmp/oskavel-apt.XXXXXX.log)
if ! apt-get install -y -qq --no-install-recommends "${missing[@]}" >"$log" 2>&1; then
  echo "install-deps.sh: apt-get could not install: ${missing[*]} (log: $log)" >&2
  tail -n 20 "$log" >&2
  exit 1
fi
rm -f "$log"
exec "$(dirname "$0")/install-powershell.sh"
