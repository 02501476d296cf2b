#!/usr/bin/python3
"""make PREFIX [BITS [WINDOWS]]: a fresh Wine prefix for this test run, for
programs BITS wide, of a 64-bit Windows or with WINDOWS 32 of a 32-bit one;
stop PREFIX: end its Wine server so nothing lingers after the tests."""
import subprocess
import sys
import tempfile

import wine_env


def require_native_32bit():
    """Exits with the skip status, saying why, when this machine's kernel does
    not run 32-bit programs natively: a 32-bit prefix's Wine helpers would all
    run under emulation, which makes it unusable."""
    wine_env.skip_unless([str(wine_env.SCRIPTS / "runs-32bit-natively.sh")], 1)


def main():
    action, prefix = sys.argv[1], sys.argv[2]
    if action == "make" and len(sys.argv) > 3:
        wine_env.require_bits(int(sys.argv[3]))
    env = wine_env.environment(prefix)
    if action == "make" and sys.argv[4:] == ["32"]:
        require_native_32bit()
        env["WINEARCH"] = "win32"
    if action == "make":
        # A fresh prefix for each test run, its first boot finished so that
        # settings may change. What the script says goes to a file: a pipe
        # could be held open by what lingers of Wine.
        with tempfile.TemporaryFile() as said:
            status = subprocess.run(
                [str(wine_env.SCRIPTS / "make-prefix.sh"), "--fresh", prefix],
                env=env,
                timeout=600,
                stdin=subprocess.DEVNULL,
                stdout=said,
                stderr=subprocess.STDOUT,
            ).returncode
            if status != 0:
                said.seek(0)
                print(said.read().decode("utf-8", "replace"), end="")
                return 1
        # One server for the whole run: otherwise each test pays for
        # starting it anew (seconds per Wine call instead of a tenth).
        # Its own output goes nowhere, so that no caller waits on a pipe
        # that the lingering server holds open.
        subprocess.run(
            [wine_env.WINESERVER, "-p"],
            env=env,
            check=True,
            timeout=60,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        print(f"Wine prefix ready: {prefix}")
    elif action == "stop":
        subprocess.run([wine_env.WINESERVER, "-k"], env=env, capture_output=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
