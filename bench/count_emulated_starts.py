#!/usr/bin/python3
"""Counts the 32-bit processes that a command starts under qemu-user: the
cost that decides the test run's time where the kernel runs no 32-bit
programs (each such Windows program starts in seconds there). Seconds are
noisy on a shared machine; this count is not.

usage: count_emulated_starts.py LOG COMMAND [ARGS...]

Runs COMMAND with a marker in its environment, which Wine hands on to every
process it starts, and looks through /proc every few hundredths of a second
for processes that run under the emulator (binfmt_misc makes qemu their
executable) and carry the marker. A 32-bit process lives far longer than a
look's interval under emulation; one seen only once is a fork caught before
its exec and is not counted. Writes one line per process to LOG (the test
it belongs to, by the Wine prefix it runs in, and its command line) and
prints the count per test; the command's status is the script's.
"""
import collections
import os
import subprocess
import sys
import time
import uuid

MARKER = "EMULATED_STARTS_RUN"
INTERVAL = 0.03


def emulated(pid):
    try:
        return os.path.basename(os.readlink(f"/proc/{pid}/exe")).startswith("qemu-i386")
    except OSError:
        return False


def describe(pid, token):
    """(test, command line) of a marked emulated process, or None."""
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            env = dict(item.split(b"=", 1) for item in f.read().split(b"\0") if b"=" in item)
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            cmdline = f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
    except OSError:
        return None
    if env.get(MARKER.encode()) != token.encode():
        return None
    prefix = env.get(b"WINEPREFIX", b"(no prefix)").decode("utf-8", "replace")
    parts = prefix.rstrip("/").split("/")
    # The test's own copy: .../build/DIR/wine-prefixes[32]/TEST[/run-prefix]
    for index, part in enumerate(parts):
        if part.startswith("wine-prefixes") and index + 1 < len(parts):
            return f"{parts[index - 1]}/{parts[index + 1]}", cmdline
    return prefix, cmdline


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    log_path, command = argv[1], argv[2:]
    token = uuid.uuid4().hex
    process = subprocess.Popen(command, env=dict(os.environ, **{MARKER: token}))
    seen = {}  # (pid, start time) -> [looks, test, cmdline]
    while True:
        done = process.poll() is not None
        for name in os.listdir("/proc"):
            if not name.isdigit() or not emulated(name):
                continue
            try:
                with open(f"/proc/{name}/stat") as f:
                    started = f.read().rsplit(")", 1)[1].split()[19]
            except (OSError, IndexError):
                continue
            key = (name, started)
            if key in seen:
                seen[key][0] += 1
                # A fork shows its parent's command line until its exec.
                if seen[key][0] == 2:
                    found = describe(name, token)
                    if found:
                        seen[key][1:] = found
                continue
            found = describe(name, token)
            if found:
                seen[key] = [1, *found]
        if done:
            break
        time.sleep(INTERVAL)
    counted = [(test, cmdline) for looks, test, cmdline in seen.values() if looks >= 2]
    per_test = collections.Counter(test for test, _ in counted)
    with open(log_path, "w") as log:
        for test, cmdline in sorted(counted):
            log.write(f"{test}\t{cmdline}\n")
    for test, count in sorted(per_test.items()):
        print(f"emulated starts {count:5d}  {test}")
    print(f"emulated starts {len(counted):5d}  in all")
    return process.returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv))
