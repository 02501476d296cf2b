#!/usr/bin/env bash
# fresh-machine.sh [COMMIT]: the README's two commands on a fresh Debian 12
# machine, where nothing of the project is installed but the .NET SDK: a
# minimal root made with mmdebstrap from this machine's apt sources and
# given this machine's SDK (once; kept for later runs), a clean clone of
# COMMIT (default: this clone's HEAD) put in a copy of it, and there, as
# root, one after the other:
#   ./run.sh          status 0, the report alone on standard output
#   ./run.sh /batch   status 0, the one line the platform table of
#                     docs/wine.md shows for win10
#   ./test.sh         status 0
# Each runs in mount and pid namespaces of their own (scripts/in-root.sh),
# so nothing it mounts is seen outside and nothing it starts outlives it.
# Prints each step's time; a step that fails is named, and the run's log
# (every command's words) is kept.
#   OSKAVEL_FRESH_CACHE=DIR   where the root is kept (default /var/cache/oskavel)
#   OSKAVEL_FRESH_RUNS=DIR    where each run's copy and log go (default /var/tmp/oskavel-fresh);
#                             the copy is removed at the end, the log kept
#   OSKAVEL_FRESH_STEPS=N     run only the first N steps (the tests)
#
# Exit status: 0 every step passed; 1 a step failed (named, log kept);
# 2 refused before anything ran (not root, an empty setting, no such commit);
# 3 this machine cannot (no mount namespaces here); 4 getting ready failed
# (installing mmdebstrap, making the root, cloning).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source_tree="$(cd "$here/.." && pwd)"

for setting in OSKAVEL_FRESH_CACHE OSKAVEL_FRESH_RUNS; do
  if [ "${!setting+set}" = set ] && [ -z "${!setting}" ]; then
    echo "fresh-machine.sh: $setting is empty: name a folder" >&2
    exit 2
  fi
done
cache="${OSKAVEL_FRESH_CACHE:-/var/cache/oskavel}"
runs="${OSKAVEL_FRESH_RUNS:-/var/tmp/oskavel-fresh}"
steps="${OSKAVEL_FRESH_STEPS:-3}"
if [ $# -gt 1 ] || { [ $# = 1 ] && [ -z "$1" ]; }; then
  echo "usage: fresh-machine.sh [COMMIT]" >&2
  exit 2
fi
[[ $steps =~ ^[0-3]$ ]] || { echo "fresh-machine.sh: OSKAVEL_FRESH_STEPS must be 0 to 3" >&2; exit 2; }
if [ "$(id -u)" != 0 ]; then
  echo "fresh-machine.sh: a root of Debian is made and run as root only" >&2
  exit 2
fi
commit=$(git -C "$source_tree" rev-parse --verify --quiet "${1:-HEAD}^{commit}") || {
  echo "fresh-machine.sh: no such commit here: ${1:-HEAD}" >&2
  exit 2
}
unshare --mount --pid --fork true 2>/dev/null || {
  echo "fresh-machine.sh: this machine makes no mount or pid namespaces (unshare failed)" >&2
  exit 3
}

# The root, made once: made under another name and renamed only once whole,
# so a run that stopped half way is made again, not taken as it is.
base="$cache/debian12-root"
"$here/install-deps.sh" --fresh || exit 4
if [ ! -d "$base" ]; then
  mkdir -p "$cache"
  rm -rf "$base.new"
  sources=()
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && sources+=("$file")
  done
  [ "${#sources[@]}" -gt 0 ] || { echo "fresh-machine.sh: this machine has no apt sources" >&2; exit 4; }
  echo "fresh-machine.sh: making a minimal Debian 12 root in $base (once, a few minutes)..." >&2
  started=$SECONDS
  if ! mmdebstrap --quiet --variant=minbase bookworm "$base.new" "${sources[@]}" >"$cache/mmdebstrap.log" 2>&1; then
    echo "fresh-machine.sh: mmdebstrap failed (log: $cache/mmdebstrap.log):" >&2
    tail -n 20 "$cache/mmdebstrap.log" >&2
    exit 4
  fi
  # The machine's own sources, as they are, in place of what mmdebstrap wrote.
  rm -f "$base.new/etc/apt/sources.list" "$base.new/etc/apt/sources.list.d/"*
  for file in "${sources[@]}"; do
    cp "$file" "$base.new$file"
  done
  mv "$base.new" "$base"
  echo "fresh-machine.sh: the root took $((SECONDS - started)) s" >&2
fi
# The .NET SDK, which a machine of this project's kind has and Debian 12
# packages none of: this machine's, put in the root once (also into a root
# kept from before), as hard links where the cache shares its filesystem
# (nothing writes to the root, which the runs lay their changes over), else
# as a copy. The README's commands install PowerShell and Pester through it.
dotnet=/usr/share/dotnet
if [ ! -x "$base$dotnet/dotnet" ]; then
  if [ ! -x "$dotnet/dotnet" ]; then
    echo "fresh-machine.sh: no .NET SDK in $dotnet to give the root; the machines of this project have it" >&2
    exit 4
  fi
  rm -rf "$base$dotnet.new"
  mkdir -p "$(dirname "$base$dotnet")"
  if ! cp -a --link "$dotnet" "$base$dotnet.new" 2>/dev/null; then
    rm -rf "$base$dotnet.new"
    cp -a "$dotnet" "$base$dotnet.new" || { echo "fresh-machine.sh: cannot copy $dotnet into the root" >&2; exit 4; }
  fi
  ln -sfn "$dotnet/dotnet" "$base/usr/bin/dotnet"
  mv "$base$dotnet.new" "$base$dotnet"
fi
# The certificate authorities this machine's admin added (a network that
# inspects TLS has one), as its own machines have them: without them dotnet
# cannot reach NuGet over HTTPS where the network needs them. Debian's
# ca-certificates, installed in the root by install-deps.sh, takes them in.
local_cas=/usr/local/share/ca-certificates
if [ -d "$local_cas" ]; then
  mkdir -p "$base$local_cas"
  cp -a "$local_cas/." "$base$local_cas/" || {
    echo "fresh-machine.sh: cannot copy $local_cas into the root" >&2
    exit 4
  }
fi

mkdir -p "$runs"
run=$(mktemp -d "$runs/run.XXXXXX")
log="$run.log"
child=
current=
# Whatever ends the run, the copy goes and the log stays. Killing unshare
# kills its child, the pid namespace's first process, and with it every
# process inside; the mounts went with the namespace. That happens after
# unshare has gone: the first process ends only once every process inside
# has, so the run waits for that (a few seconds at most), or a process of
# the run may still be there when the script has ended.
finish() {
  local first=
  if [ -n "$child" ]; then
    first=$(cat "/proc/$child/task/$child/children" 2>/dev/null || true)
    kill -KILL "$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
  fi
  for pid in $first; do
    for ((tries = 0; tries < 100; tries++)); do
      state=$(sed -n 's/^State:[[:space:]]*\([A-Z]\).*/\1/p' "/proc/$pid/status" 2>/dev/null) || break
      case "$state" in '' | Z) break ;; esac
      sleep 0.1
    done
  done
  rm -rf "$run"
}
trap finish EXIT
trap 'echo "fresh-machine.sh: interrupted${current:+ at $current}; log: $log" >&2; exit 130' INT
trap 'echo "fresh-machine.sh: ended${current:+ at $current}; log: $log" >&2; exit 143' TERM

upper="$run/upper"
mkdir -p "$upper/data/root"
chmod 0700 "$upper/data/root"
clone="$upper/data/root/oskavel"
if ! { git clone --quiet --no-checkout "$source_tree" "$clone" &&
       git -C "$clone" checkout --quiet --detach "$commit"; } >>"$log" 2>&1; then
  echo "fresh-machine.sh: cloning $commit failed (log: $log)" >&2
  exit 4
fi
echo "fresh-machine.sh: $(git -C "$clone" log -1 --format='%h %s' | cut -c1-90)" >&2

# Runs a step's command inside the root, in the clone, standard output into
# $out; its words and a line of its status and time go to the log.
out="$run/out"
step() {
  local name=$1 command=$2 started=$SECONDS status=0
  echo "== $name" >>"$log"
  current=$name
  unshare --mount --pid --fork --kill-child=SIGKILL --propagation private \
    "$here/in-root.sh" "$base" "$upper" /bin/bash -c "cd /root/oskavel && $command" \
    >"$out" 2>>"$log" </dev/null &
  child=$!
  wait "$child" || status=$?
  child=
  took=$((SECONDS - started))
  echo "== $name: status $status, $took s" >>"$log"
  echo "fresh-machine.sh: $name: status $status, $took s" >&2
  return "$status"
}

failed() {
  echo "fresh-machine.sh: FAILED at $1 (log: $log)" >&2
  [ ! -s "$out" ] || { echo "its standard output began:" >&2; head -n 5 "$out" >&2; }
  tail -n 30 "$log" | sed 's/^/  /' >&2
  exit 1
}

# The report, alone: its first words after its blank lines, and nothing of
# the steps before them.
if [ "$steps" -ge 1 ]; then
  step ./run.sh ./run.sh || failed ./run.sh
  if [ "$(tr -d '\r' <"$out" | awk 'NF && !seen { print; seen = 1 }')" != "GetVersion() ..." ] ||
     ! grep -q 'Windows version: *10\.0\.18362' "$out"; then
    failed "./run.sh: its standard output is not the report of win10"
  fi
  cp "$out" "$run.report"
fi
# The line the platform table shows for win10, and no other line.
if [ "$steps" -ge 2 ]; then
  step "./run.sh /batch" "./run.sh /batch" || failed "./run.sh /batch"
  # shellcheck disable=SC2016 # the backquotes are the table's own
  table=$(sed -n 's/^| `win10` |.*| `\(.*\)` |$/\1/p' "$clone/docs/wine.md")
  if [ "$(wc -l <"$out")" != 1 ] || [ "$(tr -d '\r\n' <"$out")" != "$table" ]; then
    failed "./run.sh /batch: its standard output is not the one line \"$table\""
  fi
fi
if [ "$steps" -ge 3 ]; then
  step ./test.sh "./test.sh >&2" || failed ./test.sh
fi
echo "fresh-machine.sh: passed, $steps of 3 steps (log: $log)" >&2
