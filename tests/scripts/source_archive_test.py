#!/usr/bin/python3
"""The source archive holds the tracked tree and nothing else: a symlink at
a tracked path goes in as a symlink and is never followed, so a private key
it points to stays out; a tracked path that is now a folder, a named pipe
or a file reached through a symlinked folder stops the archive with status
1 and no archive, instead of packing whatever is there under the tracked
name. Every entry's mode, owner and time are fixed whatever the work tree
and the builder's umask hold: 0755 for what git marks executable and for
folders, 0644 for the rest, owner 0 without a name, the commit's moment.

usage: source_archive_test.py"""
import io
import os
import pathlib
import subprocess
import sys
import tarfile
import tempfile

from support.failures import Failures
from support.git_fixture import COMMIT_TIME, git

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "cmake" / "source_archive.py"
SECRET = b"-----BEGIN PRIVATE KEY----- not for the archive"
TOP = "oskavel-0"
# A tiny clone takes well under a second.
TIMEOUT = 30


def make_clone(folder, secret):
    """A repository with a file, a file in a folder, a script git marks
    executable and a tracked symlink to the first file; `secret` is a key
    outside it."""
    (folder / "docs").mkdir(parents=True)
    (folder / "notes.txt").write_text("notes\n")
    (folder / "docs" / "guide.txt").write_text("guide\n")
    (folder / "docs" / "run.sh").write_text("#!/bin/sh\n")
    (folder / "docs" / "run.sh").chmod(0o755)
    os.symlink("notes.txt", folder / "link")
    git(folder, "init", "-q")
    git(folder, "add", ".")
    git(folder, "commit", "-q", "-m", "one")
    secret.write_bytes(SECRET)


# The clean clone's entries after the work tree's modes are made odd, the
# archive written under umask 077: (path under the top folder, type, mode).
# The state file is the archive's own, so a plain file.
ENTRIES = [
    ("", tarfile.DIRTYPE, 0o755),
    ("SOURCE_STATE", tarfile.REGTYPE, 0o644),
    ("docs", tarfile.DIRTYPE, 0o755),
    ("docs/guide.txt", tarfile.REGTYPE, 0o644),
    ("docs/run.sh", tarfile.REGTYPE, 0o755),
    ("link", tarfile.SYMTYPE, 0o777),
    ("notes.txt", tarfile.REGTYPE, 0o644),
]


def odd_modes(clone):
    """Modes that a checkout may have but git does not record: a private
    file, a shared folder, a script that lost its execute bits."""
    (clone / "notes.txt").chmod(0o600)
    (clone / "docs").chmod(0o775)
    (clone / "docs" / "run.sh").chmod(0o644)


def check_entries(fail, work):
    clone = work / "clone"
    (work / "private").mkdir()
    make_clone(clone, work / "private" / "secret.key")
    odd_modes(clone)
    archive = work / "source.tar.gz"
    try:
        done = subprocess.run(
            ["/usr/bin/python3", str(SCRIPT), str(clone), str(archive), TOP],
            capture_output=True,
            text=True,
            timeout=TIMEOUT,
            umask=0o077,
            env={k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"},
        )
    except subprocess.TimeoutExpired:
        done = None
    if not fail.check(
        done is not None and done.returncode == 0,
        f"the archive of odd work-tree modes: {done and (done.returncode, done.stderr)}",
    ):
        return
    mode = archive.stat().st_mode & 0o777
    fail.check(mode == 0o644, f"the archive written under umask 077 has mode {mode:#o}")
    with tarfile.open(archive) as unpacked:
        got = [
            (member.name, member.type, member.mode, member.uid, member.gid)
            + (member.uname, member.gname, member.mtime)
            for member in unpacked.getmembers()
        ]
    wanted = [
        (f"{TOP}/{path}".rstrip("/"), kind, mode, 0, 0, "", "", COMMIT_TIME)
        for path, kind, mode in ENTRIES
    ]
    fail.check(got == wanted, f"the archive's entries are {got}, expected {wanted}")
    print(f"the archive of odd work-tree modes: {len(got)} entries, mode {mode:#o}")


def to_symlink(path, target):
    path.unlink()
    os.symlink(target, path)


def to_folder(path, _):
    path.unlink()
    path.mkdir()
    (path / "inside.txt").write_text("inside\n")


def to_pipe(path, _):
    path.unlink()
    os.mkfifo(path)


def to_symlinked_folder(path, secret):
    """docs/ becomes a symlink to the key's folder, holding the key under
    the tracked name."""
    (secret.parent / "guide.txt").write_bytes(SECRET)
    for child in path.iterdir():
        child.unlink()
    path.rmdir()
    os.symlink(secret.parent, path)


# (what is done to the clone, path, change, status, what the archive holds
# at that path: "symlink TARGET", "file", or "absent")
CASES = [
    ("nothing", "notes.txt", None, 0, "file"),
    ("a tracked file replaced by a symlink to a key", "notes.txt", to_symlink, 0, "symlink"),
    ("the tracked symlink pointed at a key", "link", to_symlink, 0, "symlink"),
    ("a tracked file deleted", "notes.txt", lambda path, _: path.unlink(), 0, "absent"),
    ("a tracked file replaced by a folder", "notes.txt", to_folder, 1, None),
    ("a tracked file replaced by a named pipe", "notes.txt", to_pipe, 1, None),
    ("a tracked folder replaced by a symlink", "docs", to_symlinked_folder, 1, None),
]


def archive_of(clone, archive):
    """The script's run, or None when it never ends (reading a pipe that no
    one writes, say)."""
    try:
        return subprocess.run(
            ["/usr/bin/python3", str(SCRIPT), str(clone), str(archive), TOP],
            capture_output=True,
            text=True,
            timeout=TIMEOUT,
        )
    except subprocess.TimeoutExpired:
        return None


def check_case(fail, work, what, path, change, status, holds):
    clone, secret = work / "clone", work / "private" / "secret.key"
    secret.parent.mkdir()
    make_clone(clone, secret)
    if change:
        change(clone / path, secret)
    archive = work / "source.tar.gz"
    done = archive_of(clone, archive)
    if not fail.check(done is not None, f"{what}: no end after {TIMEOUT} s"):
        return
    said = done.stderr.strip()
    if not fail.check(done.returncode == status, f"{what}: status {done.returncode}: {said}"):
        return
    if status != 0:
        fail.check(not archive.exists(), f"{what}: an archive was left after status {status}")
        fail.check(path in said, f"{what}: the message does not name {path}: {said!r}")
        print(f"{what}: status {status}, {said}")
        return
    data = archive.read_bytes()
    with tarfile.open(fileobj=io.BytesIO(data)) as unpacked:
        members = {member.name: member for member in unpacked.getmembers()}
        contents = b"".join(
            unpacked.extractfile(member).read() for member in members.values() if member.isfile()
        )
    fail.check(SECRET not in contents, f"{what}: the key's bytes are in the archive")
    member = members.get(f"{TOP}/{path}")
    found = "absent" if member is None else "symlink" if member.issym() else "file"
    fail.check(found == holds, f"{what}: the archive holds {path} as {found}, not {holds}")
    if member is not None and member.issym():
        wanted = os.readlink(clone / path)
        fail.check(member.linkname == wanted, f"{what}: {path} links to {member.linkname}")
    print(f"{what}: status 0, {path} as {found}")


def main():
    fail = Failures()
    with tempfile.TemporaryDirectory(prefix="oskavel-archive-") as work:
        check_entries(fail, pathlib.Path(work))
    for what, path, change, status, holds in CASES:
        with tempfile.TemporaryDirectory(prefix="oskavel-archive-") as work:
            check_case(fail, pathlib.Path(work), what, path, change, status, holds)
    return fail.report(
        passed="the source archive holds the tracked tree and nothing else, in fixed modes"
    )


if __name__ == "__main__":
    sys.exit(main())
