#!/usr/bin/python3
"""./run.sh /batch as a user runs it: twice on each platform (the first run
applies the platform to the prefix, the second finds it in place), every
line the one that the guide's platform table shows, with status 0; and once
into a full device, where the program's own status 1 for its lost line comes
through. With --default the one platform given is the one run.sh takes when
none is named, and no OSKAVEL_WINDOWS is set: the course of a first
./run.sh. run.sh takes the build's own exe (OSKAVEL_EXE: it builds nothing,
so the build folder that CTest runs in is left alone) and a folder of
prefixes of its own (OSKAVEL_PREFIXES), made fresh: the first run makes its
prefix as on first use, or with --template the folder starts with a copy of
that made prefix (run.sh makes its prefix with the same script, and its
tests check that it does so on first use). The prefix's Wine server is
ended afterwards.
Skipped, saying why, where this machine cannot run them: the 32-bit exe
anywhere (no 32-bit programs run, not even under emulation), and a 32-bit
Windows where the kernel runs no 32-bit programs natively.

usage: run_sh.py --exe EXE --prefixes DIR [--template PREFIX] --platform-table GUIDE [--runs N]
                 [--default] PLATFORM..."""
import argparse
import os
import pathlib
import shutil
import subprocess
import sys

import wine_env
from e2e import platform_table_lines
from prefix import require_native_32bit
from wine import prefix_template

ROOT = pathlib.Path(__file__).resolve().parents[2]


def width(platform):
    """The Windows's own width, "32" or "64", as set-platform.sh tells; an
    unknown name fails the test with the script's words."""
    done = subprocess.run(
        [str(ROOT / "scripts" / "set-platform.sh"), "width", platform],
        capture_output=True,
        text=True,
        timeout=60,
    )
    if done.returncode != 0:
        raise SystemExit(f"FAIL set-platform.sh width {platform}: {done.stderr.strip()}")
    return done.stdout.strip()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--prefixes", required=True)
    parser.add_argument("--template", help="a made prefix of the platforms' width to start from")
    parser.add_argument("--platform-table", required=True)
    parser.add_argument("--runs", type=int, default=2)
    parser.add_argument("--default", action="store_true")
    parser.add_argument("platforms", nargs="+")
    options = parser.parse_args()
    if options.default and len(options.platforms) != 1:
        parser.error("--default takes one platform")
    widths = {width(platform) for platform in options.platforms}
    if options.template and len(widths) != 1:
        parser.error("--template takes platforms of one width")
    if "32" in widths:
        require_native_32bit()
    else:
        wine_env.require_bits(32)
    shown = platform_table_lines(options.platform_table)
    prefixes = pathlib.Path(options.prefixes).resolve()
    shutil.rmtree(prefixes, ignore_errors=True)
    if options.template:
        # run.sh's name for the prefix of a Windows of that width.
        name = "run-prefix32" if widths == {"32"} else "run-prefix"
        prefix_template.copy(options.template, prefixes / name)
    # The user's shell, without the settings that the tests give Wine.
    env = {
        key: value for key, value in os.environ.items() if not key.startswith(("WINE", "OSKAVEL_"))
    }
    env.update(OSKAVEL_EXE=str(pathlib.Path(options.exe).resolve()), OSKAVEL_PREFIXES=str(prefixes))
    fail = wine_env.Failures()
    try:
        for platform in options.platforms:
            expected = shown.get(platform)
            if not fail.check(
                expected is not None,
                f"{platform}: the platform table of {options.platform_table} has no line",
            ):
                continue
            # The default course names no platform at all.
            run_env = dict(env, **({} if options.default else {"OSKAVEL_WINDOWS": platform}))
            for attempt in range(1, options.runs + 1):
                done = subprocess.run(
                    [str(ROOT / "run.sh"), "/batch"],
                    env=run_env,
                    stdin=subprocess.DEVNULL,
                    capture_output=True,
                    timeout=wine_env.time_limit(600),
                )
                line = done.stdout.decode("latin-1").removesuffix("\r\n")
                fail.check(
                    done.returncode == 0 and line == expected,
                    f"{platform}, run {attempt}: status {done.returncode}, line {line!r}, expected 0 and "
                    f"{expected!r}; run.sh said:\n{done.stderr.decode('utf-8', 'replace')}",
                )
            with open("/dev/full", "wb") as full:
                done = subprocess.run(
                    [str(ROOT / "run.sh"), "/batch"],
                    env=run_env,
                    stdin=subprocess.DEVNULL,
                    stdout=full,
                    stderr=subprocess.PIPE,
                    timeout=wine_env.time_limit(600),
                )
            fail.check(
                done.returncode == 1,
                f"{platform}, into a full device: status {done.returncode}, expected 1; run.sh "
                f"said:\n{done.stderr.decode('utf-8', 'replace')}",
            )
            print(
                f"{platform}{' (the default)' if options.default else ''}: {options.runs} runs of "
                "./run.sh /batch, one into a full device"
            )
    finally:
        for prefix in prefixes.glob("run-prefix*"):
            subprocess.run(
                [wine_env.WINESERVER, "-k"],
                env=dict(env, WINEPREFIX=str(prefix)),
                capture_output=True,
                timeout=60,
            )
    return fail.report()


if __name__ == "__main__":
    sys.exit(main())
