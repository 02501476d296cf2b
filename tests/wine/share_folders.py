"""Folders standing for a share that a machine cannot write to: missing,
read-only, or full. A read-only folder is one the test's user cannot write
(root writes any folder, so for root it is a small filesystem mounted
read-only); a full one is a small filesystem with no free block left,
which only a user who may mount one can make. Each holds the file that an
earlier run left, so that a test sees whether it stayed as it was."""
import contextlib
import errno
import os
import pathlib
import shutil
import subprocess

KINDS = ["missing", "read-only", "full"]
# Whole pages: a filesystem of four leaves room for the earlier file.
SIZE = "16k"


def mount_small(folder, options=""):
    """Mounts a small filesystem on the folder; whether this machine let it."""
    done = subprocess.run(
        ["mount", "-t", "tmpfs", "-o", f"size={SIZE},mode=0777{options}", "tmpfs", str(folder)],
        capture_output=True,
    )
    return done.returncode == 0


def remount_read_only(folder):
    done = subprocess.run(["mount", "-o", "remount,ro", str(folder)], capture_output=True)
    return done.returncode == 0


def writable(folder):
    probe = folder / "probe"
    try:
        probe.write_bytes(b"")
    except OSError:
        return False
    probe.unlink()
    return True


def fill(folder):
    """Writes into the folder until its filesystem has no block left."""
    try:
        with open(folder / "filler", "wb", buffering=0) as filler:
            while True:
                filler.write(b"\0" * 4096)
    except OSError as error:
        if error.errno != errno.ENOSPC:
            raise


def put(folder, files):
    for name, content in files.items():
        (folder / name).write_bytes(content)


@contextlib.contextmanager
def unwritable_share(kind, folder, left):
    """Yields the folder made as KIND holding the files LEFT ({name: bytes}),
    or None with the reason on stdout when this machine cannot make it; the
    folder is gone afterwards."""
    folder = pathlib.Path(folder)
    mounted = False
    try:
        made = True
        if kind != "missing":
            folder.mkdir(parents=True)
        if kind == "read-only":
            put(folder, left)
            folder.chmod(0o555)
            if writable(folder):
                folder.chmod(0o755)
                mounted = mount_small(folder)
                if mounted:
                    put(folder, left)
                made = mounted and remount_read_only(folder)
        elif kind == "full":
            mounted = mount_small(folder)
            if mounted:
                put(folder, left)
                fill(folder)
            made = mounted
        if not made:
            print(f"{kind} share: not made, this machine lets the test mount no filesystem")
        yield folder if made else None
    finally:
        if mounted:
            subprocess.run(["umount", str(folder)], check=True)
        if folder.exists():
            os.chmod(folder, 0o755)
            shutil.rmtree(folder)
