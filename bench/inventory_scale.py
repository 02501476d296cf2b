#!/usr/bin/python3
"""What the inventory table costs as the share grows, counted in process
starts of cmd.exe measured beside it under Wine: the table is run over
SIZE generated files, and before and after it a batch file starts STARTS
cmd.exe children one after another (what the table would pay if it started
a process for each file), and the shell starts cmd.exe STARTS / 5 times,
as a user starting it does. The ratios are the table's time over one
start's of each kind; both sides run on the same machine, one after the
other, so a change in its load falls on both.

usage: bench/inventory_scale.py [--recipe CMD] [--old-rows] [--starts N] [--results FILE] SIZE...
(the prefix is build/bench-wineprefix, made once as bench/run.sh makes it)"""
import argparse
import datetime
import os
import pathlib
import platform
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
PREFIX = ROOT / "build" / "bench-wineprefix"
WORK = ROOT / "build" / "bench" / "inventory"
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
ROW = '"{name}","Sun 12/13/2026",WKS,AMD64,NT,10,0,26100,SP,0,0,PRO,_,F'
# What today's inventory adds to the row; --old-rows leaves it out, as
# 1.1.0's inventory did (the only rows 1.1.0's table takes).
VALUES = ',"2605","24H2","Professional"'


def environment():
    env = dict(os.environ, WINEPREFIX=str(PREFIX), WINEDEBUG="-all")
    env["WINEDLLOVERRIDES"] = "mscoree,mshtml="
    env.pop("DISPLAY", None)
    return env


def windows(path):
    return "Z:" + str(path).replace("/", "\\")


def share_of(size, old_rows):
    """A folder of SIZE machines' files, made once."""
    share = WORK / f"share-{size}{'-old' if old_rows else ''}"
    if share.is_dir() and len(os.listdir(share)) == size:
        return share
    shutil.rmtree(share, ignore_errors=True)
    share.mkdir(parents=True)
    for number in range(size):
        name = f"PC-{number:05d}"
        row = ROW.format(name=name) + ("" if old_rows else VALUES) + "\r\n"
        (share / f"{name}.txt").write_bytes(row.encode("ascii"))
    return share


def timed(argv):
    """(status, what it said, seconds). Output goes to a file, not a pipe:
    Wine's helper processes outlive the run and would hold a pipe open."""
    with tempfile.TemporaryFile() as said:
        start = time.perf_counter()
        status = subprocess.run(
            argv, env=environment(), stdin=subprocess.DEVNULL, stdout=said, stderr=said
        ).returncode
        seconds = time.perf_counter() - start
        said.seek(0)
        return status, said.read(), seconds


def one_start(starts):
    """Seconds of one start of cmd.exe, from STARTS started in a row by a
    batch file (the batch file's own start divided among them)."""
    loop = WORK / "starts.cmd"
    loop.write_bytes(
        f"@echo off\r\nFOR /L %%i in (1,1,{starts}) do cmd /c exit\r\n".encode("ascii")
    )
    status, said, seconds = timed([WINE, "cmd", "/c", windows(loop)])
    if status != 0:
        raise SystemExit(f"bench: the {starts} starts of cmd.exe failed: {said!r}")
    return seconds / starts


def shell_start(starts):
    """Seconds of one start of cmd.exe from the shell, the middle one of
    STARTS (the Wine server already running, as for the table)."""
    times = []
    for _ in range(starts):
        status, said, seconds = timed([WINE, "cmd", "/c", "exit"])
        if status != 0:
            raise SystemExit(f"bench: cmd.exe started from the shell failed: {said!r}")
        times.append(seconds)
    return sorted(times)[len(times) // 2]


def table_run(recipe, share, size):
    table = WORK / "table.csv"
    table.unlink(missing_ok=True)
    status, said, seconds = timed(
        [WINE, "cmd", "/c", "call", windows(recipe), windows(share), windows(table)]
    )
    rows = table.read_bytes().count(b"\n") - 1 if table.exists() else -1
    if status != 0 or rows != size:
        raise SystemExit(
            f"bench: the table over {size} files ended with status {status} and "
            f"{rows} rows: {said[-2000:]!r}"
        )
    return seconds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--recipe", default=str(ROOT / "recipes" / "inventory-table.cmd"))
    parser.add_argument("--starts", type=int, default=50)
    parser.add_argument("--old-rows", action="store_true")
    parser.add_argument("--results")
    parser.add_argument("sizes", type=int, nargs="+")
    options = parser.parse_args()
    if not (PREFIX / "oskavel-prefix-made").exists():
        subprocess.run([str(ROOT / "scripts" / "make-prefix.sh"), str(PREFIX)], check=True)
    WORK.mkdir(parents=True, exist_ok=True)
    recipe = WORK / "inventory-table.cmd"
    shutil.copy(options.recipe, recipe)
    # One Wine server for every run, ended however the benchmark ends.
    server = subprocess.Popen([WINESERVER, "-f", "-p"], env=environment())
    lines = []
    try:
        one_start(5)  # the prefix's services settle before anything is timed
        for size in options.sizes:
            share = share_of(size, options.old_rows)
            before = one_start(options.starts), shell_start(options.starts // 5)
            seconds = table_run(recipe, share, size)
            after = one_start(options.starts), shell_start(options.starts // 5)
            start = (before[0] + after[0]) / 2
            shell = (before[1] + after[1]) / 2
            line = (
                f"| {size} | {seconds:.1f} s | {seconds / size * 1000:.2f} ms | {start * 1000:.0f} ms "
                f"| {seconds / start:.0f} | {seconds / start * 10000 / size:.0f} "
                f"| {shell * 1000:.0f} ms | {seconds / shell * 10000 / size:.0f} |"
            )
            print(line, flush=True)
            lines.append(line)
    finally:
        subprocess.run([WINESERVER, "-k"], env=environment())
        server.wait()
    load = os.getloadavg()
    text = (
        f"Measured {datetime.date.today()}, {platform.node() and 'this machine'}, "
        f"{os.cpu_count()} cores, load average {load[0]:.1f} at the end; recipe "
        f"{pathlib.Path(options.recipe).name}, {options.starts} starts of cmd.exe by cmd.exe "
        f"and {options.starts // 5} from the shell before and after each table.\n\n"
        "| files | table | per file | start by cmd.exe | table in those | for 10,000 files "
        "| start from the shell | for 10,000 files, in those |\n"
        "| ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n" + "\n".join(lines) + "\n"
    )
    if options.results:
        pathlib.Path(options.results).write_text(text)
    print(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
