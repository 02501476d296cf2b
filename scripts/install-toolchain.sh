#!/usr/bin/env bash
# install-toolchain.sh BUILDINFO.txt: installs, through apt, the Debian
# packages at exactly the versions that built a release, as its build-info
# file lists them (name=version lines), so that a rebuild gives the same
# bytes. Silent when every one is already installed at its version; not
# root, it names what differs and the apt-get command that installs it.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: install-toolchain.sh BUILDINFO.txt" >&2
  exit 2
fi
build_info=$1
[ -r "$build_info" ] || { echo "install-toolchain.sh: cannot read $build_info" >&2; exit 2; }

# The file comes from the zip with CR LF line ends.
wanted=()
while IFS= read -r line || [ -n "$line" ]; do
  line=${line%$'\r'}
  if [[ "$line" =~ ^[a-z0-9][a-z0-9+.-]*=[^[:space:]]+$ ]]; then
    wanted+=("$line")
  fi
done <"$build_info"
if [ "${#wanted[@]}" -eq 0 ]; then
  echo "install-toolchain.sh: $build_info names no packages (name=version lines)" >&2
  exit 1
fi

differing=()
for entry in "${wanted[@]}"; do
  name=${entry%%=*}
  version=${entry#*=}
  installed=$(dpkg-query -W -f='${db:Status-Status} ${Version}\n' "$name" 2>/dev/null || true)
  # A package of two architectures answers twice; every answer must agree.
  while IFS= read -r answer; do
    if [ "$answer" != "installed $version" ]; then
      differing+=("$entry")
      break
    fi
  done <<<"${installed:-missing}"
done
[ "${#differing[@]}" -eq 0 ] && exit 0

command=(apt-get install -y --no-install-recommends --allow-downgrades "${differing[@]}")
if [ "$(id -u)" != 0 ]; then
  echo "install-toolchain.sh: not installed at the versions of $build_info: ${differing[*]}" >&2
  echo "As root: apt-get update && ${command[*]}" >&2
  exit 1
fi
echo "Installing: ${differing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq >/dev/null || { echo "install-toolchain.sh: apt-get update failed" >&2; exit 1; }
if ! "${command[@]}"; then
  echo "install-toolchain.sh: apt could not install these versions. A version that a later" \
    "Debian point release replaced is kept by snapshot.debian.org: add its archive of the" \
    "release's date to apt's sources and run this again." >&2
  exit 1
fi
