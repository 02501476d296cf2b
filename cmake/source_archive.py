#!/usr/bin/python3
"""Writes the release's source archive: the files git tracks, as the build
used them, under one top folder, with the source state (commit, changed or
not, SOURCE_DATE_EPOCH) in SOURCE_STATE beside them, so that the unpacked
archive builds the same exe and zip without git.

Its bytes depend only on those files and that state: entries in name order,
each stamped with SOURCE_DATE_EPOCH, owner and group 0 without names, mode
0755 for what git marks executable and 0644 for the rest, folders 0755, and
gzip's header without a file name or time.

It holds the tracked tree and nothing else: a symlink at a tracked path is
stored as a symlink, as git stores one, and never followed, so whatever it
points to (a key elsewhere in the clone or in the home folder) stays out.
A tracked path that is now anything but a file or a symlink, or that is
reached through a symlinked folder, stops the archive.

usage: source_archive.py SOURCE_DIR ARCHIVE TOP_FOLDER"""
import gzip
import io
import os
import pathlib
import stat
import subprocess
import sys
import tarfile

import source_state
import whole_output

GIT_EXECUTABLE = "100755"


def tracked_files(source):
    """(path, git mode) of each tracked file, in name order."""
    done = subprocess.run(
        ["git", "-C", str(source), "ls-files", "-z", "--stage"], capture_output=True, check=False
    )
    if done.returncode != 0:
        raise source_state.StateError(f"git ls-files failed: {done.stderr.decode().strip()}")
    files = {}
    for record in done.stdout.decode("utf-8").split("\0"):
        if record:
            fields, _, path = record.partition("\t")
            files[path] = fields.split(" ")[0]
    return sorted(files.items())


KINDS = {
    stat.S_IFDIR: "folder",
    stat.S_IFCHR: "character device",
    stat.S_IFBLK: "block device",
    stat.S_IFIFO: "named pipe",
    stat.S_IFSOCK: "socket",
    stat.S_IFLNK: "symlink",
}


def kind(mode):
    return KINDS.get(stat.S_IFMT(mode), "special file")


def work_tree_entry(source, path):
    """What the work tree holds at the tracked `path`: ("file", its bytes),
    ("symlink", its target), or None when it was deleted and is therefore
    not part of the build."""
    parts = path.split("/")
    for depth in range(1, len(parts)):
        folder = "/".join(parts[:depth])
        try:
            mode = os.lstat(source / folder).st_mode
        except FileNotFoundError:
            return None
        if not stat.S_ISDIR(mode):
            raise source_state.StateError(f"{path} is tracked, but {folder} is a {kind(mode)}")
    try:
        mode = os.lstat(source / path).st_mode
    except FileNotFoundError:
        return None
    if stat.S_ISLNK(mode):
        return "symlink", os.readlink(source / path)
    if stat.S_ISREG(mode):
        # Not through a symlink put in its place since: the file it was.
        handle = os.open(source / path, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK)
        with os.fdopen(handle, "rb") as opened:
            if stat.S_ISREG(os.fstat(opened.fileno()).st_mode):
                return "file", opened.read()
            mode = os.fstat(opened.fileno()).st_mode
    raise source_state.StateError(f"{path} is tracked as a file, but is now a {kind(mode)}")


def entry(name, epoch, kind=tarfile.REGTYPE, mode=0o644):
    info = tarfile.TarInfo(name)
    info.type = kind
    info.mode = mode
    info.mtime = epoch
    info.uid = info.gid = 0
    info.uname = info.gname = ""
    return info


def tar_bytes(source, top, files, state):
    epoch = int(state["SOURCE_DATE_EPOCH"])
    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode="w", format=tarfile.PAX_FORMAT) as archive:
        # The state file has no git mode: None marks it.
        members = sorted([*files, (source_state.SOURCE_STATE_FILE, None)], key=lambda m: m[0])
        folders_made = set()
        for path, mode in members:
            if mode is None:
                found = "file", source_state.format_state(state).encode()
            else:
                found = work_tree_entry(source, path)
                if found is None:
                    continue
            parts = path.split("/")
            for depth in range(len(parts)):
                folder = "/".join([top, *parts[:depth]])
                if folder not in folders_made:
                    folders_made.add(folder)
                    archive.addfile(entry(folder, epoch, tarfile.DIRTYPE, 0o755))
            name = f"{top}/{path}"
            what, data = found
            if what == "symlink":
                link = entry(name, epoch, tarfile.SYMTYPE, 0o777)
                link.linkname = data
                archive.addfile(link)
                continue
            info = entry(name, epoch, mode=0o755 if mode == GIT_EXECUTABLE else 0o644)
            info.size = len(data)
            archive.addfile(info, io.BytesIO(data))
    return buffer.getvalue()


def gzipped(data):
    buffer = io.BytesIO()
    # No file name and a zero time in the header: gzip would otherwise record
    # the moment and the temporary name of this run.
    with gzip.GzipFile(filename="", mode="wb", fileobj=buffer, compresslevel=9, mtime=0) as packed:
        packed.write(data)
    return buffer.getvalue()


def main():
    if len(sys.argv) != 4:
        print(__doc__.rstrip(), file=sys.stderr)
        return 2
    source, archive, top = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3]
    try:
        if source_state.origin(source) != "git":
            raise source_state.StateError(f"{source} is not a git checkout: no tracked files")
        files = tracked_files(source)
        if any(path == source_state.SOURCE_STATE_FILE for path, _ in files):
            raise source_state.StateError(
                f"git tracks {source_state.SOURCE_STATE_FILE}, the name the archive's state takes"
            )
        data = gzipped(tar_bytes(source, top, files, source_state.source_state(source)))
    except (source_state.StateError, OSError) as error:
        print(f"source_archive.py: {error}", file=sys.stderr)
        return 1
    whole_output.replace_whole(archive, lambda name: pathlib.Path(name).write_bytes(data), 0o644)
    return 0


if __name__ == "__main__":
    sys.exit(main())
