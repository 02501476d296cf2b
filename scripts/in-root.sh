#!/usr/bin/env bash
# in-root.sh BASE UPPER COMMAND...: runs COMMAND as root in a Debian root as
# a machine of its own would: BASE (kept as it is) with UPPER's changes laid
# over it, proc, sys, dev, dev/pts, dev/shm, tmp and binfmt_misc mounted
# inside. Meant to run as pid 1 of new mount and pid namespaces
# (scripts/fresh-machine.sh starts it so): every mount is made there, so none
# is seen outside, and all of it, with every process left running inside,
# ends with the namespaces, whatever ends this script. UPPER/.work is the
# overlay's own folder. The status is COMMAND's, or 125 when the root could
# not be mounted.
#   OSKAVEL_ROOT_BINFMT=none   leaves binfmt_misc unmounted inside
set -euo pipefail

if [ $# -lt 3 ] || [ -z "$1" ] || [ -z "$2" ]; then
  echo "usage: in-root.sh BASE UPPER COMMAND..." >&2
  exit 2
fi
base=$1 upper=$2
shift 2
# Both must be the folders they name; "" or a missing one would lay the
# mounts over the wrong tree.
for folder in "$base" "$upper"; do
  [ -d "$folder" ] || { echo "in-root.sh: no such folder: $folder" >&2; exit 2; }
done
[ $$ = 1 ] || { echo "in-root.sh: must run as pid 1 of a pid namespace of its own" >&2; exit 2; }

target="$upper.mnt"
mounted() {
  mkdir -p "$upper/.work" "$target" &&
    mount -t overlay overlay -o "lowerdir=$base,upperdir=$upper/data,workdir=$upper/.work" "$target" &&
    mount -t proc proc "$target/proc" &&
    mount -t sysfs sysfs "$target/sys" &&
    mount --bind /dev "$target/dev" &&
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$target/dev/pts" &&
    mount -t tmpfs -o mode=1777 shm "$target/dev/shm" &&
    mount -t tmpfs -o mode=1777 tmp "$target/tmp" &&
    if [ "${OSKAVEL_ROOT_BINFMT:-mount}" != none ]; then
      # As systemd mounts it on a machine of its own: the kernel's entries,
      # the same as outside.
      mount -t binfmt_misc binfmt_misc "$target/proc/sys/fs/binfmt_misc"
    fi
}
mkdir -p "$upper/data"
mounted || { echo "in-root.sh: could not mount the root at $target" >&2; exit 125; }

status=0
chroot "$target" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@" || status=$?
# As on a machine of its own, what COMMAND left running ends on its own
# first: a Wine server saves the prefix's registry only as it ends, seconds
# after its last program. Whatever still runs after a minute ends with the
# namespace.
for ((i = 0; i < 600; i++)); do
  running=("$target"/proc/[0-9]*)  # this script is one of them
  [ "${#running[@]}" -gt 1 ] || break
  sleep 0.1
done
exit "$status"
