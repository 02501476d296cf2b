#!/usr/bin/env python3
"""make PREFIX [BITS]: a fresh Wine prefix for this test run; stop PREFIX: end its
Wine server so nothing lingers after the tests."""
import shutil
import subprocess
import sys
import tempfile

import wine_env


def main():
    action, prefix = sys.argv[1], sys.argv[2]
    if action == "make" and len(sys.argv) > 3:
        wine_env.require_bits(int(sys.argv[3]))
    env = wine_env.environment(prefix)
    if action == "make":
        subprocess.run([wine_env.WINESERVER, "-k"], env=env, capture_output=True)
        shutil.rmtree(prefix, ignore_errors=True)
        # Settings may only change once the first boot has finished (-w).
        # Output goes to a file: the prefix's helpers outlive wineboot and
        # would hold a pipe open.
        for command in ([wine_env.WINE_SH, "--errors", "wineboot", "-i"], [wine_env.WINESERVER, "-w"]):
            with tempfile.TemporaryFile() as said:
                status = subprocess.run(command, env=env, timeout=600, stdin=subprocess.DEVNULL,
                                        stdout=said, stderr=subprocess.STDOUT).returncode
                if status != 0:
                    said.seek(0)
                    print(f"making the Wine prefix failed: {' '.join(command)} ended with status "
                          f"{status}; Wine said:\n{said.read().decode('utf-8', 'replace')}", end="")
                    return 1
        # One server for the whole run: otherwise each test pays for
        # starting it anew (seconds per Wine call instead of a tenth).
        # Its own output goes nowhere, so that no caller waits on a pipe
        # that the lingering server holds open.
        subprocess.run([wine_env.WINESERVER, "-p"], env=env, check=True, timeout=60,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        print(f"Wine prefix ready: {prefix}")
    elif action == "stop":
        subprocess.run([wine_env.WINESERVER, "-k"], env=env, capture_output=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
