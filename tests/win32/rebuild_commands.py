#!/usr/bin/python3
"""The trust guide's "Rebuilding it and comparing" works from the download alone.
cpack makes this build's release (the zip and the source archive beside it)
in a scratch folder outside any git checkout; the guide's commands then run
there as written, unpacking both, naming the packages from the zip's
BUILDINFO.txt, building and packing again, under another umask and time
zone. The digests they print last must pair up: the downloaded and the
rebuilt exe, both the tested exe, and the downloaded and the rebuilt zip.

The commands' first line sets the version the guide describes, project()'s;
between releases the test runs them with the build's X.Y.Z-dev instead.

usage: rebuild_commands.py GUIDE CPACK BUILD_DIR PROJECT_VERSION BUILD_VERSION TESTED_EXE"""
import hashlib
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

from support import unsigned_download
from support.document_markers import REBUILD_COMMANDS
from support.failures import Failures

DIGEST_LINE = re.compile(r"([0-9a-f]{64})  (\S+)")
# A rebuilder unlike the original builder in what could leak into the bytes.
REBUILDER_UMASK = 0o077
REBUILDER_TZ = "NZST-12"


def sha256(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def listed_digest(package, name):
    with zipfile.ZipFile(package) as archive:
        for line in archive.read("SHA256SUMS").decode().splitlines():
            digest, _, listed = line.partition("  ")
            if listed == name:
                return digest
    return None


def check(commands, cpack, build_dir, project_version, build_version, tested_exe, work):
    fail = Failures()
    first = f"version={project_version}"
    if not fail.check(
        commands[:1] == [first], f"the commands start with {commands[:1]}, not [{first!r}]"
    ):
        return fail
    made, problem = unsigned_download.make(cpack, build_dir, build_version, work)
    if not fail.check(problem is None, problem):
        return fail
    package = made[0]
    fail.check(
        listed_digest(package, "oskavel.exe") == sha256(tested_exe),
        f"the zip's SHA256SUMS does not list the tested exe's digest {sha256(tested_exe)}",
    )
    script = "\n".join([f"version={build_version}", *commands[1:]])
    environment = {
        k: v for k, v in unsigned_download.environment().items() if k != "SOURCE_DATE_EPOCH"
    }
    started = time.monotonic()
    done = subprocess.run(
        ["bash", "-euo", "pipefail", "-c", script],
        cwd=work,
        capture_output=True,
        text=True,
        umask=REBUILDER_UMASK,
        env={**environment, "TZ": REBUILDER_TZ},
    )
    print(f"the README's commands took {time.monotonic() - started:.0f} s")
    if not fail.check(
        done.returncode == 0,
        f"the commands exited with {done.returncode}:\n{done.stdout[-3000:]}{done.stderr[-3000:]}",
    ):
        return fail
    printed = [m.groups() for m in map(DIGEST_LINE.fullmatch, done.stdout.splitlines()) if m]
    print("\n".join(f"{digest}  {name}" for digest, name in printed))
    wanted = [sha256(tested_exe)] * 2 + [sha256(package)] * 2
    fail.check(
        [digest for digest, _ in printed] == wanted,
        "the commands end with the digests "
        f"{[f'{d[:12]}.. {n}' for d, n in printed]}, expected the tested exe's "
        f"{wanted[0][:12]}.. twice, then the downloaded zip's {wanted[2][:12]}.. twice",
    )
    return fail


def main():
    if len(sys.argv) != 7:
        print(__doc__.rstrip(), file=sys.stderr)
        return 2
    guide, cpack, build_dir, project_version, build_version, tested_exe = sys.argv[1:7]
    found = REBUILD_COMMANDS.findall(pathlib.Path(guide).read_text(encoding="utf-8"))
    if len(found) != 1:
        return Failures(
            [f"the README has {len(found)} blocks of rebuild commands, not one"]
        ).report()
    commands = [line for line in found[0].splitlines() if line.strip()]
    work = pathlib.Path(tempfile.mkdtemp(prefix="oskavel-rebuild-"))
    try:
        fail = check(
            commands,
            cpack,
            pathlib.Path(build_dir).resolve(),
            project_version,
            build_version,
            pathlib.Path(tested_exe).resolve(),
            work,
        )
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return fail.report(
        passed=f"the README's rebuild commands, run on the download of {build_version}, "
        "give its exe and its zip"
    )


if __name__ == "__main__":
    sys.exit(main())
