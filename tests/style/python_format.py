#!/usr/bin/python3
"""Every tracked Python file is as Debian's black writes it with the
repository's pyproject.toml (100 columns); the failure names each file that
is not.

usage: python_format.py BLACK SOURCE_DIR

The files are those of support/tracked_files.py: git's in a checkout, the
tree's outside one."""
import os
import pathlib
import subprocess
import sys

from support.failures import Failures
from support.tracked_files import source_files

PATTERNS = ["*.py"]


def main():
    black, root = sys.argv[1], pathlib.Path(sys.argv[2]).resolve()
    failures = Failures()
    if not os.access(black, os.X_OK):
        failures.add(f"black not found ({black}): scripts/install-deps.sh installs it")
        return failures.report()
    files, source = source_files(root, PATTERNS)
    if not files:
        failures.add(f"no Python files {source} under {root}")
        return failures.report()
    config = root / "pyproject.toml"
    run = subprocess.run(
        [black, "--check", "--config", str(config), "--", *files],
        cwd=root,
        capture_output=True,
        text=True,
    )
    version = subprocess.run([black, "--version"], capture_output=True, text=True)
    version = version.stdout.splitlines()[0] if version.stdout else "black"
    if run.returncode == 0:
        print(f"{len(files)} Python files {source}, all formatted ({version})")
        return 0
    unformatted = sorted(
        name
        for name in files
        for line in run.stderr.splitlines()
        if line == f"would reformat {name}"
    )
    if not unformatted:  # black failed for another reason: show why
        sys.stdout.write(run.stdout + run.stderr)
        failures.add(f"black exited with {run.returncode}")
        return failures.report()
    for name in unformatted:
        failures.add(f"not formatted: {name}")
    print(
        f"{len(unformatted)} of {len(files)} Python files {source} are not as {version} "
        f"writes them; run: black {' '.join(unformatted)}"
    )
    return failures.report()


if __name__ == "__main__":
    sys.exit(main())
