#!/usr/bin/python3
"""The build-info file's source lines, written for a small repository of one
commit at a known moment: the commit alone for a clean checkout, marked as
having changes not committed once a tracked file differs (an untracked one
does not count), and the same file, SOURCE_DATE_EPOCH the commit's moment,
whatever the builder's time zone. The 32-bit toolchain is what it names:
scripts/install-deps.sh installs it before the host tier runs, so a machine
without it lacks a package, and the test fails saying which.

usage: build_info_test.py"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

from support.failures import Failures
from support.git_fixture import COMMIT_TIME, git, make_repository

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "cmake" / "build_info.py"
COMPILER = "i686-w64-mingw32-g++"
RESOURCE_COMPILER = "i686-w64-mingw32-windres"


def untracked(folder):
    (folder / "notes.txt").write_text("not tracked\n")


def changed(folder):
    (folder / "tracked.txt").write_text("changed\n")


def staged(folder):
    changed(folder)
    git(folder, "add", "tracked.txt")


# (what is done to the checkout, the time zone the file is written in, the
# source commit line's ending after the commit: POSIX zone rules, which need
# no zone files)
CASES = [
    ("nothing", None, "UTC0", ""),
    ("nothing, 14 hours ahead of UTC", None, "<+14>-14", ""),
    ("nothing, 11 and a half hours behind UTC", None, "<-1130>11:30", ""),
    ("an untracked file added", untracked, "UTC0", ""),
    ("a tracked file changed", changed, "UTC0", ", with changes not committed"),
    ("a tracked file changed and staged", staged, "<+14>-14", ", with changes not committed"),
]


def build_info(folder, out, zone):
    environment = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
    environment["TZ"] = zone
    return subprocess.run(
        [
            "/usr/bin/python3",
            str(SCRIPT),
            str(out),
            str(folder),
            "9.8.7",
            "oskavel-9.8.7-src.tar.gz",
        ]
        + [COMPILER, RESOURCE_COMPILER],
        capture_output=True,
        text=True,
        env=environment,
    )


def source_lines(text):
    """The lines that say which source was built, up to the package list."""
    return text.split("\r\n\r\nThe Debian packages")[0].split("\r\n")


def main():
    missing = [name for name in (COMPILER, RESOURCE_COMPILER) if shutil.which(name) is None]
    if missing:
        print(
            f"FAIL {', '.join(missing)} not installed, though scripts/install-deps.sh "
            "installs them before the host tier runs: a package it names is missing"
        )
        return 1
    fail = Failures()
    written = {}
    for what, change, zone, mark in CASES:
        with tempfile.TemporaryDirectory(prefix="oskavel-build-info-") as scratch:
            folder = pathlib.Path(scratch) / "source"
            commit = make_repository(folder)
            if change:
                change(folder)
            out = pathlib.Path(scratch) / "BUILDINFO.txt"
            done = build_info(folder, out, zone)
            if not fail.check(
                done.returncode == 0 and out.is_file(),
                f"{what}: status {done.returncode}: {done.stderr.strip()}",
            ):
                continue
            text = out.read_bytes().decode()
        wanted = [
            "Oskavel 9.8.7, 32-bit Windows: how this zip was built",
            "",
            "version: 9.8.7",
            "source archive: oskavel-9.8.7-src.tar.gz",
            f"source commit: {commit}{mark}",
            f"SOURCE_DATE_EPOCH: {COMMIT_TIME}",
        ]
        got = source_lines(text)
        fail.check(got == wanted, f"{what}: the source lines are {got}, expected {wanted}")
        if not change:
            written[what] = text
        print(f"{what} (TZ={zone}): {got[4]}")
    fail.check(
        len(set(written.values())) == 1,
        f"a clean checkout gives another file in another time zone: {sorted(written)}",
    )
    return fail.report(passed="the build-info file names its source as it is, in any time zone")


if __name__ == "__main__":
    sys.exit(main())
