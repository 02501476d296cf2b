#!/usr/bin/python3
"""Every shell script of the tree passes shellcheck: the tracked *.sh files
and the files without an extension whose first line starts sh or bash. A
failure names the file, the line and shellcheck's code.

usage: shell_scripts.py SHELLCHECK SOURCE_DIR

shellcheck follows the files that a script sources (-x), looked up beside
the script (-P SCRIPTDIR). Which files count as the tree's is
support.tracked_files's answer, as for the other style checks."""
import os
import pathlib
import re
import subprocess
import sys

from support.failures import Failures
from support.tracked_files import source_files

SHEBANG = re.compile(rb"#![ \t]*(?:/usr)?/bin/(?:env[ \t]+(?:-S[ \t]+)?)?(?:ba)?sh\b")
# shellcheck -f gcc: FILE:LINE:COLUMN: LEVEL: MESSAGE [SCnnnn]
FINDING = re.compile(r"^(.+?):(\d+):\d+: (\w+): (.*) \[(SC\d+)\]$")


def is_shell_script(root, name):
    path = pathlib.PurePath(name)
    if path.suffix == ".sh":
        return True
    if path.suffix:
        return False
    with open(root / name, "rb") as file:
        return SHEBANG.match(file.readline()) is not None


def main():
    shellcheck, root = sys.argv[1], pathlib.Path(sys.argv[2]).resolve()
    failures = Failures()
    if not os.access(shellcheck, os.X_OK):
        failures.add(f"shellcheck not found ({shellcheck}): scripts/install-deps.sh installs it")
        return failures.report()
    names, _ = source_files(root, ["*"])
    scripts = [name for name in names if is_shell_script(root, name)]
    if not scripts:
        failures.add(f"no shell scripts found under {root}")
        return failures.report()
    run = subprocess.run(
        [shellcheck, "-x", "-P", "SCRIPTDIR", "-f", "gcc", *scripts],
        cwd=root,
        capture_output=True,
        text=True,
    )
    for line in run.stdout.splitlines():
        found = FINDING.match(line)
        if found:
            name, number, level, message, code = found.groups()
            failures.add(f"{name} line {number}: {code} ({level}) {message}")
    if run.returncode != 0 and not failures.items:  # shellcheck failed for another reason
        failures.add(
            f"shellcheck exited with {run.returncode}: {(run.stdout + run.stderr).strip()}"
        )
    if not failures.items:
        print(f"shellcheck passes: {' '.join(scripts)}")
    return failures.report()


if __name__ == "__main__":
    sys.exit(main())
