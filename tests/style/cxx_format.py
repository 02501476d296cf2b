#!/usr/bin/python3
"""Every tracked C++ file is as clang-format writes it with the repository's
.clang-format; the failure names each file that is not.

usage: cxx_format.py CLANG_FORMAT SOURCE_DIR

The files are those of support/tracked_files.py: git's in a checkout, the
tree's outside one."""
import os
import pathlib
import subprocess
import sys

from support.failures import Failures
from support.tracked_files import source_files

PATTERNS = ["*.cpp", "*.h"]


def main():
    clang_format, root = sys.argv[1], pathlib.Path(sys.argv[2]).resolve()
    failures = Failures()
    if not os.access(clang_format, os.X_OK):
        failures.add(
            f"clang-format not found ({clang_format}): scripts/install-deps.sh installs it"
        )
        return failures.report()
    files, source = source_files(root, PATTERNS)
    if not files:
        failures.add(f"no C++ files {source} under {root}")
        return failures.report()
    run = subprocess.run(
        [clang_format, "--dry-run", "-Werror", *files], cwd=root, capture_output=True, text=True
    )
    version = subprocess.run(
        [clang_format, "--version"], capture_output=True, text=True
    ).stdout.strip()
    unformatted = sorted(
        {name for name in files for line in run.stderr.splitlines() if line.startswith(name + ":")}
    )
    if run.returncode == 0:
        print(f"{len(files)} C++ files {source}, all formatted ({version})")
        return 0
    if not unformatted:  # clang-format failed for another reason: show why
        sys.stdout.write(run.stdout + run.stderr)
        failures.add(f"clang-format exited with {run.returncode}")
        return failures.report()
    for name in unformatted:
        failures.add(f"not formatted: {name}")
    print(
        f"{len(unformatted)} of {len(files)} C++ files {source} are not as {version} "
        f"writes them; run: clang-format -i {' '.join(unformatted)}"
    )
    return failures.report()


if __name__ == "__main__":
    sys.exit(main())
