#!/usr/bin/env bash
# ./test.sh: installs what is missing, builds all five builds and runs every
# test: host unit and simulator tests (also under ASan/UBSan), a bounded
# fuzzing run, the 64-bit program under Wine, and the shipped 32-bit
# program's shape and, where this machine can run 32-bit programs, its runs
# under Wine: on 64-bit Windows, and where the kernel runs 32-bit programs
# natively also on 32-bit Windows.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"

overall_start=$SECONDS
scripts/install-deps.sh
# A tier is left out only when the script answers "this machine cannot"
# (status 1); any other failure of the script stops the run.
emulation=ok
emulation_reason=$(scripts/setup-emulation.sh 2>&1) || emulation=$?
windows32=ok
windows32_reason=$(scripts/runs-32bit-natively.sh 2>&1) || windows32=$?
for answer in "setup-emulation.sh $emulation $emulation_reason" \
              "runs-32bit-natively.sh $windows32 $windows32_reason"; do
  read -r script status reason <<<"$answer"
  case "$status" in
    ok | 1) ;;
    *) echo "test.sh: scripts/$script failed with status $status: $reason" >&2; exit 1 ;;
  esac
done
[ "$emulation" = 1 ] && emulation=missing
[ "$windows32" = 1 ] && windows32=skipped
scripts/build.sh all

failed=0
# Runs a tier's tests; status 1 when one failed.
run_ctest() {
  local dir=$1; shift
  local tier_start=$SECONDS status=0
  echo "== $dir"
  ctest --test-dir "build/$dir" --output-on-failure --no-tests=error "$@" || status=1
  # The Wine tiers collect each platform's summary line, in the order
  # their tests ended: sorted here, by width and name.
  if [ -s "build/$dir/platform-lines.txt" ]; then
    echo "-- summary line on each Windows platform:"
    LC_ALL=C sort "build/$dir/platform-lines.txt"
  fi
  echo "-- $dir took $((SECONDS - tier_start)) s"
  return "$status"
}

start=$SECONDS
# The host tests share nothing: they run side by side. About two thirds of
# their time is the tests of the scripts (tests/scripts), which run the shell
# scripts case after case over stand-ins (a Wine loader, binfmt_misc
# folders, producers that pause); the program's own tests (label "program")
# take a few seconds of it.
run_ctest host -j"$(nproc)" || failed=1
# Under the sanitizers only the tests of the compiled program (label
# "program"): the scripts', documents' and PowerShell tests run no code of
# this build, so the host tier's run of them is the whole answer.
run_ctest host-asan -L program -j"$(nproc)" || failed=1
# The Wine tests copy a prefix of each kind that is kept between runs; this
# run makes them fresh, once (tests/wine/prefix_template.py). Each fuzzing
# target runs on one core for a fixed time, the targets side by side, and
# the prefixes are made meanwhile; its words follow theirs.
OSKAVEL_TEMPLATE_RUN="test.sh $$ $(date +%s)"
export OSKAVEL_TEMPLATE_RUN
fuzz_log=build/fuzz-tier.log
fuzz_status=0
run_ctest fuzz -L fuzz -j"$(nproc)" >"$fuzz_log" 2>&1 &
fuzzing=$!
prefixes_start=$SECONDS
echo "== Wine prefixes"
templates=(win64 '^wine_prefix$')
[ "$emulation" = ok ] && templates+=(win32 '^wine_prefix32$')
for ((i = 0; i < ${#templates[@]}; i += 2)); do
  ctest --test-dir "build/${templates[i]}" -R "${templates[i + 1]}" --output-on-failure || failed=1
done
echo "-- Wine prefixes took $((SECONDS - prefixes_start)) s"
wait "$fuzzing" || fuzz_status=$?
cat "$fuzz_log"
[ "$fuzz_status" = 0 ] || failed=1
# The Wine tiers' tests work each in a prefix of its own: side by side, and
# the two tiers side by side too. The 32-bit tier is the long one (where its
# programs are emulated, several times the 64-bit tier) and starts its
# longest tests first; the 64-bit tier's tests fill the cores that its other
# tests and its last, longest ones leave idle. The 64-bit tier's words
# follow the 32-bit tier's.
win64_log=build/win64-tier.log
win64_status=0
run_ctest win64 -j"$(nproc)" >"$win64_log" 2>&1 &
win64_tier=$!
if [ "$emulation" = ok ]; then
  run_ctest win32 -j"$(nproc)" || failed=1
else
  run_ctest win32 -L static -j"$(nproc)" || failed=1
fi
wait "$win64_tier" || win64_status=$?
cat "$win64_log"
[ "$win64_status" = 0 ] || failed=1
if [ "$emulation" != ok ]; then
  echo "!! 32-bit tier NOT RUN: the shipped exe was not run under Wine."
  echo "!! Reason: $emulation_reason"
elif [ "$windows32" != ok ]; then
  echo "!! 32-bit Windows platforms NOT RUN (their tests are skipped): $windows32_reason"
fi
echo "test.sh: all tiers took $((SECONDS - start)) s; with installing and building $((SECONDS - overall_start)) s"

if [ "$failed" != 0 ]; then
  echo "test.sh: FAILED"
  exit 1
fi
if [ "$emulation" = ok ] && [ "$windows32" = ok ]; then
  echo "test.sh: passed"
elif [ "$emulation" = ok ]; then
  echo "test.sh: passed WITHOUT the 32-bit Windows platforms ($windows32_reason)"
else
  echo "test.sh: passed WITHOUT the 32-bit tier ($emulation_reason)"
fi
