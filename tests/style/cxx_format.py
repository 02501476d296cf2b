#!/usr/bin/python3
"""Every tracked C++ file is as clang-format writes it with the repository's
.clang-format; the failure names each file that is not.

usage: cxx_format.py CLANG_FORMAT SOURCE_DIR

In a git checkout the files are those git tracks (git ls-files), so build
trees and files not yet added are left alone. Outside git (an exported source
tree) every C++ file under SOURCE_DIR is checked instead, apart from hidden
folders and build trees (folders holding a CMakeCache.txt)."""
import os
import pathlib
import subprocess
import sys

from support.failures import Failures

PATTERNS = ["*.cpp", "*.h"]


def tracked_by_git(root):
    """The tracked C++ files, or None when root is not the top of a git checkout."""
    try:
        top = subprocess.run(["git", "-C", str(root), "rev-parse", "--show-toplevel"],
                             capture_output=True, text=True)
    except FileNotFoundError:
        return None
    if top.returncode != 0 or pathlib.Path(top.stdout.strip()).resolve() != root:
        return None
    listed = subprocess.run(["git", "-C", str(root), "ls-files", "-z", "--", *PATTERNS],
                            capture_output=True, text=True, check=True)
    # A tracked file deleted in the work tree has nothing left to format.
    return [name for name in listed.stdout.split("\0") if name and (root / name).is_file()]


def found_in_tree(root):
    """Every C++ file under root, leaving out hidden folders and build trees."""
    found = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(name for name in subfolders if not name.startswith(".")
                               and not pathlib.Path(folder, name, "CMakeCache.txt").exists())
        relative = pathlib.Path(folder).relative_to(root)
        found += [str(relative / name) for name in sorted(files)
                  if any(pathlib.PurePath(name).match(pattern) for pattern in PATTERNS)]
    return found


def main():
    clang_format, root = sys.argv[1], pathlib.Path(sys.argv[2]).resolve()
    failures = Failures()
    if not os.access(clang_format, os.X_OK):
        failures.add(f"clang-format not found ({clang_format}): scripts/install-deps.sh installs it")
        return failures.report()
    files = tracked_by_git(root)
    source = "tracked by git"
    if files is None:
        files, source = found_in_tree(root), "found outside git"
    if not files:
        failures.add(f"no C++ files {source} under {root}")
        return failures.report()
    run = subprocess.run([clang_format, "--dry-run", "-Werror", *files], cwd=root,
                         capture_output=True, text=True)
    version = subprocess.run([clang_format, "--version"], capture_output=True,
                             text=True).stdout.strip()
    unformatted = sorted({name for name in files for line in run.stderr.splitlines()
                          if line.startswith(name + ":")})
    if run.returncode == 0:
        print(f"{len(files)} C++ files {source}, all formatted ({version})")
        return 0
    if not unformatted:  # clang-format failed for another reason: show why
        sys.stdout.write(run.stdout + run.stderr)
        failures.add(f"clang-format exited with {run.returncode}")
        return failures.report()
    for name in unformatted:
        failures.add(f"not formatted: {name}")
    print(f"{len(unformatted)} of {len(files)} C++ files {source} are not as {version} "
          f"writes them; run: clang-format -i {' '.join(unformatted)}")
    return failures.report()


if __name__ == "__main__":
    sys.exit(main())
