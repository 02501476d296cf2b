#!/usr/bin/python3
"""The zip's rewrite leaves nothing of how the zip was packed: zips of the
same files, written in another order, at other times, with other modes and
under another umask, come out byte-identical and readable by everyone.
CPack always hands the files over in one order, so only this test would
notice the rewrite keeping the order it was given.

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

# (how the zip is packed, names in order, entry time, umask of the packing)
PACKINGS = [
    ("in name order", sorted(FILES), (2026, 1, 1, 0, 0, 0), 0o022),
    ("in reverse order", sorted(FILES, reverse=True), (2026, 1, 1, 0, 0, 0), 0o022),
    ("in the order given, later, under umask 077", list(FILES), (2027, 6, 5, 4, 3, 2), 0o077),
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


def main():
    fail = Failures()
    digests = {}
    with tempfile.TemporaryDirectory(prefix="oskavel-zip-") as work:
        for index, (what, names, when, umask) in enumerate(PACKINGS):
            path = pathlib.Path(work) / f"packing{index}.zip"
            packed(path, names, when, umask)
            done = subprocess.run(
                ["/usr/bin/python3", str(SCRIPT), str(path), str(EPOCH)],
                capture_output=True,
                text=True,
                umask=umask,
            )
            if not fail.check(
                done.returncode == 0, f"{what}: status {done.returncode}: {done.stderr}"
            ):
                continue
            digests[what] = hashlib.sha256(path.read_bytes()).hexdigest()
            mode = path.stat().st_mode & 0o777
            fail.check(mode == 0o644, f"{what}: the zip has mode {mode:#o}, not 0o644")
            with zipfile.ZipFile(path) as archive:
                order = archive.namelist()
            fail.check(order == sorted(FILES), f"{what}: the entries come in the order {order}")
            print(f"{what}: {digests[what][:16]}.., mode {mode:#o}")
    fail.check(
        len(set(digests.values())) == 1,
        f"the same files packed differently give different zips: {digests}",
    )
    return fail.report(passed="the rewritten zip depends on its files and its moment alone")


if __name__ == "__main__":
    sys.exit(main())
