#!/usr/bin/python3
"""What the fleet table costs as the share grows, counted in starts of the
same build's oskavel.exe measured beside it under Wine: for each SIZE, a
share of SIZE generated inventory files is made once; the shell starts
oskavel.exe (the one beside EXE) STARTS times before and after the tables (the middle one counts, as a user
starting a process pays it); oskavel-table.exe makes the table RUNS times
(the middle one counts) and the batch table it replaced makes it once.
The figures that count are each table's time in those starts: both sides
run on the same machine within a minute, so a change in its load falls on
both.

usage: bench/table_scale.py [--exe EXE] [--unit OSKAVEL_EXE] [--batch-table CMD | --no-batch]
                            [--starts N] [--runs N] [--results FILE] SIZE...
(the prefix is build/bench-wineprefix, made once as bench/run.sh makes it;
the batch table is taken from the last commit that shipped it)"""
import argparse
import datetime
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
PREFIX = ROOT / "build" / "bench-wineprefix"
WORK = ROOT / "build" / "bench" / "table"
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
BATCH_TABLE = "recipes/inventory-table.cmd"
# A fleet of three builds, each machine a few monthly updates behind the
# newest or not, so the table has a newest patch level to work out per build.
BUILDS = [("10", "0", "26100", "PRO"), ("10", "0", "22631", "ENT"), ("10", "0", "19045", "PRO")]
ROW = '"{name}","Sun 12/13/2026",WKS,AMD64,NT,{major},{minor},{build},SP,0,0,{detail},_,F,"{ubr}","24H2","Professional"\r\n'


def environment():
    env = dict(os.environ, WINEPREFIX=str(PREFIX), WINEDEBUG="-all")
    env["WINEDLLOVERRIDES"] = "mscoree,mshtml="
    env.pop("DISPLAY", None)
    return env


def windows(path):
    return "Z:" + str(path).replace("/", "\\")


def share_of(size):
    """A folder of SIZE machines' files, made once."""
    share = WORK / f"share-{size}"
    if share.is_dir() and len(os.listdir(share)) == size:
        return share
    shutil.rmtree(share, ignore_errors=True)
    share.mkdir(parents=True)
    for number in range(size):
        name = f"PC-{number:05d}"
        major, minor, build, detail = BUILDS[number % len(BUILDS)]
        row = ROW.format(
            name=name, major=major, minor=minor, build=build, detail=detail, ubr=2600 + number % 7
        )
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


def middle(values):
    return sorted(values)[len(values) // 2]


def shell_start(starts):
    """Seconds of one start of the build's oskavel.exe from the shell, the
    middle one of STARTS (the Wine server already running, as for the
    tables): the unit is a program built as the table program is."""
    times = []
    for _ in range(starts):
        status, said, seconds = timed([WINE, str(WORK / "oskavel.exe")])
        if status != 0:
            raise SystemExit(f"bench: oskavel.exe failed: {said!r}")
        times.append(seconds)
    return middle(times)


def table_rows(table):
    return table.read_bytes().count(b"\n") - 1 if table.exists() else -1


def table_run(argv, table, size, what):
    """Seconds of one table over SIZE files, which must all be taken."""
    table.unlink(missing_ok=True)
    status, said, seconds = timed(argv)
    rows = table_rows(table)
    if status != 0 or rows != size:
        raise SystemExit(
            f"bench: {what} over {size} files ended with status {status} and "
            f"{rows} rows: {said[-2000:]!r}"
        )
    return seconds


def batch_table_text():
    """The batch table as the last commit that shipped it holds it."""
    removed = subprocess.run(
        ["git", "-C", str(ROOT), "rev-list", "-n", "1", "HEAD", "--", BATCH_TABLE],
        capture_output=True,
        text=True,
        check=True,
    ).stdout.strip()
    if not removed:
        raise SystemExit(f"bench: no commit of this clone holds {BATCH_TABLE}")
    # The newest commit that touched it: where it still stands, that commit
    # holds it; where it removed it, its parent does.
    for revision in (removed, removed + "^"):
        shown = subprocess.run(
            ["git", "-C", str(ROOT), "show", f"{revision}:{BATCH_TABLE}"], capture_output=True
        )
        if shown.returncode == 0:
            return shown.stdout
    raise SystemExit(f"bench: {BATCH_TABLE} could not be read from {removed}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", default=str(ROOT / "build" / "win32" / "oskavel-table.exe"))
    parser.add_argument(
        "--unit", help="the oskavel.exe whose start is the unit (default: beside EXE)"
    )
    parser.add_argument("--batch-table", help="the batch table to run (default: from git)")
    parser.add_argument("--no-batch", action="store_true", help="time the program alone")
    parser.add_argument("--starts", type=int, default=11)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--results")
    parser.add_argument("sizes", type=int, nargs="+")
    options = parser.parse_args()
    if not (PREFIX / "oskavel-prefix-made").exists():
        subprocess.run([str(ROOT / "scripts" / "make-prefix.sh"), str(PREFIX)], check=True)
    WORK.mkdir(parents=True, exist_ok=True)
    exe = WORK / "oskavel-table.exe"
    shutil.copy(options.exe, exe)
    shutil.copy(
        pathlib.Path(options.unit or pathlib.Path(options.exe).with_name("oskavel.exe")),
        WORK / "oskavel.exe",
    )
    batch = WORK / "inventory-table.cmd"
    if not options.no_batch:
        if options.batch_table:
            shutil.copy(options.batch_table, batch)
        else:
            batch.write_bytes(batch_table_text())
    table = WORK / "table.csv"
    # One Wine server for every run, ended however the benchmark ends.
    server = subprocess.Popen([WINESERVER, "-f", "-p"], env=environment())
    lines = []
    try:
        shell_start(3)  # the prefix's services settle before anything is timed
        for size in options.sizes:
            share = share_of(size)
            before = shell_start(options.starts)
            program = middle(
                [
                    table_run(
                        [WINE, str(exe), windows(share), windows(table)], table, size, "the program"
                    )
                    for _ in range(options.runs)
                ]
            )
            batch_seconds = None
            if not options.no_batch:
                argv = [WINE, "cmd", "/c", "call", windows(batch), windows(share), windows(table)]
                batch_seconds = table_run(argv, table, size, "the batch table")
            after = shell_start(options.starts)
            start = (before + after) / 2
            batch_cells = (
                "not run | not run | not run"
                if batch_seconds is None
                else f"{batch_seconds:.1f} s | {batch_seconds / start:.0f} | {batch_seconds / program:.0f}"
            )
            line = (
                f"| {size} | {start * 1000:.0f} ms | {program:.2f} s | {program / start:.1f} "
                f"| {program / size * 1e6:.0f} µs | {batch_cells} |"
            )
            print(line, flush=True)
            lines.append(line)
    finally:
        subprocess.run([WINESERVER, "-k"], env=environment())
        server.wait()
    load = os.getloadavg()
    text = (
        f"Measured {datetime.date.today()}, {os.cpu_count()} cores, load average "
        f"{load[0]:.1f} at the end; {pathlib.Path(options.exe).name} (middle of {options.runs} "
        f"runs) and the batch table (one run), {options.starts} starts of oskavel.exe from the "
        "shell before and after them.\n\n"
        "| files | start of oskavel.exe | program | program in starts | program per file "
        "| batch table | batch table in starts | batch table / program |\n"
        "| ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n" + "\n".join(lines) + "\n"
    )
    if options.results:
        pathlib.Path(options.results).write_text(text)
    print(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
