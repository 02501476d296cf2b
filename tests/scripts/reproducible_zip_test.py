#!/usr/bin/python3
"""The zip's rewrite leaves nothing of how the zip was packed: zips of the
same files, written in another order, at other times, with other modes,
under another umask and in another time zone, come out byte-identical,
stamped with the moment in UTC and readable by everyone. CPack always hands
the files over in one order, so only this test would notice the rewrite
keeping the order it was given. A zip holding a symlink or another special
file is refused, left as it was: a download holds files alone.

usage: reproducible_zip_test.py"""
import hashlib
import os
import pathlib
import subprocess
import sys
import tempfile
import zipfile

from support.failures import Failures

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "cmake" / "reproducible_zip.py"
EPOCH = 1797000000
FILES = {"oskavel.exe": b"MZ program", "README.md": b"read me\r\n", "SHA256SUMS": b"sums\r\n"}
EXECUTABLE = {"oskavel.exe"}
# EPOCH in UTC, as every entry must carry it: 2026-12-11 14:40:00.
STAMP = (2026, 12, 11, 14, 40, 0)

# (how the zip is packed, names in order, entry time, umask of the packing,
# the packer's time zone: POSIX rules, which need no zone files)
PACKINGS = [
    ("in name order", sorted(FILES), (2026, 1, 1, 0, 0, 0), 0o022, "UTC0"),
    ("in reverse order", sorted(FILES, reverse=True), (2026, 1, 1, 0, 0, 0), 0o022, "UTC0"),
    (
        "in the order given, later, under umask 077",
        list(FILES),
        (2027, 6, 5, 4, 3, 2),
        0o077,
        "UTC0",
    ),
    ("14 hours ahead of UTC", sorted(FILES), (2026, 1, 1, 0, 0, 0), 0o022, "<+14>-14"),
    ("11 and a half hours behind UTC", sorted(FILES), (2026, 1, 1, 0, 0, 0), 0o022, "<-1130>11:30"),
]

# (what the zip holds besides FILES, its entry's name, its mode)
REFUSED = [
    ("a symlink", "link-to-key", 0o120777),
    ("a named pipe", "pipe", 0o010644),
]


def packed(path, names, when, umask):
    """A zip of FILES in the order `names`, as a packer that records its
    moment and the files' modes would write it."""
    old = os.umask(umask)
    try:
        with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as archive:
            for name in names:
                entry = zipfile.ZipInfo(name, date_time=when)
                mode = 0o100755 if name in EXECUTABLE else 0o100666 & ~umask
                entry.external_attr = mode << 16
                archive.writestr(entry, FILES[name])
    finally:
        os.umask(old)


def rewritten(path, umask=0o022, zone="UTC0"):
    return subprocess.run(
        ["/usr/bin/python3", str(SCRIPT), str(path), str(EPOCH)],
        capture_output=True,
        text=True,
        umask=umask,
        env={**os.environ, "TZ": zone},
    )


def check_refusals(fail, work):
    for what, name, mode in REFUSED:
        path = work / f"{name}.zip"
        packed(path, sorted(FILES), (2026, 1, 1, 0, 0, 0), 0o022)
        with zipfile.ZipFile(path, "a") as archive:
            entry = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
            entry.external_attr = mode << 16
            archive.writestr(entry, b"/home/publisher/.ssh/id_rsa")
        before = path.read_bytes()
        done = rewritten(path)
        fail.check(
            done.returncode == 1 and name in done.stderr,
            f"{what}: status {done.returncode}, expected 1 naming {name}: {done.stderr!r}",
        )
        fail.check(path.read_bytes() == before, f"{what}: the zip was changed")
        fail.check(
            sorted(p.name for p in work.iterdir() if p.name.startswith(name)) == [path.name],
            f"{what}: left {sorted(p.name for p in work.iterdir())}",
        )
        print(f"{what}: status {done.returncode}, {done.stderr.strip()}")


def main():
    fail = Failures()
    digests = {}
    with tempfile.TemporaryDirectory(prefix="oskavel-zip-") as work:
        for index, (what, names, when, umask, zone) in enumerate(PACKINGS):
            path = pathlib.Path(work) / f"packing{index}.zip"
            packed(path, names, when, umask)
            done = rewritten(path, umask, zone)
            if not fail.check(
                done.returncode == 0, f"{what}: status {done.returncode}: {done.stderr}"
            ):
                continue
            digests[what] = hashlib.sha256(path.read_bytes()).hexdigest()
            mode = path.stat().st_mode & 0o777
            fail.check(mode == 0o644, f"{what}: the zip has mode {mode:#o}, not 0o644")
            with zipfile.ZipFile(path) as archive:
                order = archive.namelist()
                stamps = {entry.date_time for entry in archive.infolist()}
            fail.check(order == sorted(FILES), f"{what}: the entries come in the order {order}")
            fail.check(stamps == {STAMP}, f"{what}: the entries are stamped {stamps}, not {STAMP}")
            print(f"{what}: {digests[what][:16]}.., mode {mode:#o}")
    fail.check(
        len(set(digests.values())) == 1,
        f"the same files packed differently give different zips: {digests}",
    )
    with tempfile.TemporaryDirectory(prefix="oskavel-zip-") as work:
        check_refusals(fail, pathlib.Path(work))
    return fail.report(passed="the rewritten zip depends on its files and its moment alone")


if __name__ == "__main__":
    sys.exit(main())
