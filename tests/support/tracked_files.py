"""The source files a style check looks at: in a git checkout those git
tracks (so build trees and files not yet added are left alone); outside git
(an exported source tree) every matching file under the root, apart from
hidden folders and build trees (folders holding a CMakeCache.txt)."""
import os
import pathlib
import subprocess


def tracked_by_git(root, patterns):
    """The tracked files matching patterns, or None when root is not the top of a git checkout."""
    try:
        top = subprocess.run(
            ["git", "-C", str(root), "rev-parse", "--show-toplevel"], capture_output=True, text=True
        )
    except FileNotFoundError:
        return None
    if top.returncode != 0 or pathlib.Path(top.stdout.strip()).resolve() != root:
        return None
    listed = subprocess.run(
        ["git", "-C", str(root), "ls-files", "-z", "--", *patterns],
        capture_output=True,
        text=True,
        check=True,
    )
    # A tracked file deleted in the work tree has nothing left to format.
    return [name for name in listed.stdout.split("\0") if name and (root / name).is_file()]


def found_in_tree(root, patterns):
    """Every matching file under root, leaving out hidden folders and build trees."""
    found = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(
            name
            for name in subfolders
            if not name.startswith(".")
            and not pathlib.Path(folder, name, "CMakeCache.txt").exists()
        )
        relative = pathlib.Path(folder).relative_to(root)
        found += [
            str(relative / name)
            for name in sorted(files)
            if any(pathlib.PurePath(name).match(pattern) for pattern in patterns)
        ]
    return found


def source_files(root, patterns):
    """(files relative to root, where they were found: a phrase for messages)."""
    files = tracked_by_git(root, patterns)
    if files is None:
        return found_in_tree(root, patterns), "found outside git"
    return files, "tracked by git"
