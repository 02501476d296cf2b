"""The one way the style checks hold the tree to a formatter: run it in its
checking mode over the tree's files, and name each file that it would
change, with the command that formats them."""
import os
import subprocess
import sys

from support.failures import Failures
from support.tracked_files import source_files


def check_formatted(formatter, root, patterns, kind, check_command, flagged, fix):
    """formatter: (its name, its path); check_command(files): the command line
    that only checks; flagged(stderr, files): the files it would change; fix:
    the command that formats them. Returns the script's exit status."""
    name, path = formatter
    failures = Failures()
    if not os.access(path, os.X_OK):
        failures.add(f"{name} not found ({path}): scripts/install-deps.sh installs it")
        return failures.report()
    files, source = source_files(root, patterns)
    if not files:
        failures.add(f"no {kind} files {source} under {root}")
        return failures.report()
    run = subprocess.run(check_command(files), cwd=root, capture_output=True, text=True)
    version = subprocess.run([path, "--version"], capture_output=True, text=True).stdout
    version = version.splitlines()[0].strip() if version.strip() else name
    if run.returncode == 0:
        print(f"{len(files)} {kind} files {source}, all formatted ({version})")
        return 0
    unformatted = sorted(flagged(run.stderr, files))
    if not unformatted:  # the formatter failed for another reason: show why
        sys.stdout.write(run.stdout + run.stderr)
        failures.add(f"{name} exited with {run.returncode}")
        return failures.report()
    for file in unformatted:
        failures.add(f"not formatted: {file}")
    print(
        f"{len(unformatted)} of {len(files)} {kind} files {source} are not as {version} "
        f"writes them; run: {fix} {' '.join(unformatted)}"
    )
    return failures.report()
