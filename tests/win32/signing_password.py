#!/usr/bin/python3
"""The signing step never puts the password on a command line, where any
user on the machine can read it (ps, /proc/PID/cmdline): openssl and
osslsigncode are replaced by stand-ins that write down their arguments and
then run the real program, and the exe is signed with the password given
each way a publisher can give it. No argument of any run may hold it.

usage: signing_password.py TESTED_EXE"""
import pathlib
import shutil
import sys
import tempfile

import throwaway_keys
from support import unsigned_download
from support.failures import Failures

# Writes its arguments, one to a line and a blank line after them, then runs
# the real program of its name.
STAND_IN = """#!/bin/sh
{{ printf '%s\\n' "$0" "$@"; echo; }} >>"{trace}"
exec "{real}" "$@"
"""


def stand_ins(folder, trace):
    folder.mkdir()
    for name in ("openssl", "osslsigncode"):
        real = shutil.which(name)
        if real is None:
            raise SystemExit(f"FAIL {name} is missing (scripts/install-deps.sh installs it)")
        path = folder / name
        path.write_text(STAND_IN.format(trace=trace, real=real))
        path.chmod(0o755)


def ways_of_giving_the_password(keys):
    """(what, arguments, where the password is) for each way a password
    reaches the step, for a PKCS#12 file and for a key of its own."""
    key = ["--cert", keys.cert, "--key", keys.locked_key, "--ca", keys.ca]
    return [
        ("a PKCS#12 file, the password in a file", ["--pkcs12", keys.pkcs12], "file"),
        ("a PKCS#12 file, the password in the environment", ["--pkcs12", keys.pkcs12], "env"),
        ("a key under a password, the password in a file", key, "file"),
        ("a key under a password, the password in the environment", key, "env"),
    ]


def main():
    exe = pathlib.Path(sys.argv[1]).resolve()
    fail = Failures()
    work = pathlib.Path(tempfile.mkdtemp(prefix="oskavel-password-"))
    try:
        keys = throwaway_keys.make(work)
        trace = work / "arguments"
        stand_ins(work / "stand-ins", trace)
        password = throwaway_keys.PASSWORD
        for index, (what, args, source) in enumerate(ways_of_giving_the_password(keys)):
            settings = {}
            if source == "file":
                args = [*args, "--password-file", keys.password_file]
            else:
                settings = {"OSKAVEL_SIGN_PASSWORD": password}
            copy = work / f"way{index}" / "oskavel.exe"
            copy.parent.mkdir()
            shutil.copy(exe, copy)
            trace.write_text("")
            env = unsigned_download.environment(**settings)
            env["PATH"] = f"{work / 'stand-ins'}:{env['PATH']}"
            done = throwaway_keys.sign(copy, args, env)
            runs = [run.splitlines() for run in trace.read_text().split("\n\n") if run]
            if not fail.check(
                done.returncode == 0 and runs,
                f"{what}: sign-exe.sh exited with {done.returncode} after {len(runs)} runs: "
                f"{done.stdout}{done.stderr}",
            ):
                continue
            # Joined, so that a password split at its blank is found too.
            shown = [" ".join(run) for run in runs if password in " ".join(run)]
            fail.check(not shown, f"{what}: the password is on the command line of {shown}")
            names = sorted({pathlib.Path(run[0]).name for run in runs})
            verdict = f"{len(shown)} show" if shown else "none shows"
            print(f"{what}: {len(runs)} runs of {', '.join(names)}, {verdict} the password")
        return fail.report(passed="no command line held the password")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
