#!/usr/bin/python3
"""Rewrites a zip so that its bytes depend only on what it holds and on one
moment: entries in name order, each stamped with that moment, one file mode
for executables and one for the rest, no extra fields, no comment. Anyone
who rebuilds the same commit can then compare the whole download, not only
the exe inside it.

A download holds files alone: an entry that is a symlink or any other
special file stops the rewrite with status 1, the zip left as it was.

usage: reproducible_zip.py ZIP EPOCH_SECONDS"""
import pathlib
import stat
import sys
import time
import zipfile

import whole_output

REGULAR_FILE = 0o100000
EXECUTABLE_MODE = 0o755
DATA_MODE = 0o644
OWNER_EXECUTE = 0o100


class EntryError(Exception):
    pass


def entry_mode(info):
    """The original's owner-execute bit picks one of two fixed modes, so the
    builder's umask and file system leave no trace."""
    original = info.external_attr >> 16
    # No type at all is a zip written without Unix modes: a plain file.
    kind = stat.S_IFMT(original)
    if kind not in (0, stat.S_IFREG):
        what = "a symlink" if kind == stat.S_IFLNK else f"a special file (type {kind:#o})"
        raise EntryError(f"{info.filename} is {what}, not a file")
    executable = original & OWNER_EXECUTE
    return REGULAR_FILE | (EXECUTABLE_MODE if executable else DATA_MODE)


def rewrite(source, target, epoch):
    # A zip stores local time without a zone: UTC makes the stamp the same
    # wherever the zip is made.
    stamp = time.gmtime(epoch)[:6]
    with zipfile.ZipFile(source) as original, zipfile.ZipFile(
        target, "w", zipfile.ZIP_DEFLATED, compresslevel=9
    ) as fresh:
        for info in sorted(original.infolist(), key=lambda entry: entry.filename):
            if info.is_dir():
                continue  # unzip makes the folders a file's name needs
            entry = zipfile.ZipInfo(info.filename, date_time=stamp)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.external_attr = entry_mode(info) << 16
            fresh.writestr(entry, original.read(info))


def main():
    if len(sys.argv) != 3:
        print(__doc__.rstrip(), file=sys.stderr)
        return 2
    package = pathlib.Path(sys.argv[1])
    epoch = int(sys.argv[2])
    if time.gmtime(epoch).tm_year < 1980:
        print(
            f"reproducible_zip.py: {epoch} is before 1980, which a zip cannot hold", file=sys.stderr
        )
        return 1
    # The download is for everyone to read, whatever the builder's umask
    # made of the zip that CPack wrote.
    try:
        whole_output.replace_whole(package, lambda name: rewrite(package, name, epoch), DATA_MODE)
    except EntryError as error:
        print(f"reproducible_zip.py: {package}: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
