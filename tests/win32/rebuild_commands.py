#!/usr/bin/python3
"""The README's "Rebuilding it and comparing" stays true for this release: its
commands check out the tag of the project's version, and what they run after
the build, run against this build folder as `build/win32`, packs the zip and
prints the digests of this exe and this zip, the exe's being the one the
zip's SHA256SUMS lists: the digests the README tells users to compare.

usage: rebuild_commands.py README BUILD_DIR VERSION ZIP_NAME TESTED_EXE"""
import hashlib
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

from support.failures import Failures

COMMANDS = re.compile(r"<!-- rebuild: commands -->\n```sh\n(.*?)```", re.DOTALL)
BUILD_STEP = "scripts/build.sh "
DIGEST_LINE = re.compile(r"[0-9a-f]{64}  ")


def sha256(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def listed_digest(package, name):
    with zipfile.ZipFile(package) as archive:
        for line in archive.read("SHA256SUMS").decode().splitlines():
            digest, _, listed = line.partition("  ")
            if listed == name:
                return digest
    return None


def check(commands, build_dir, version, zip_name, tested_exe, work):
    fail = Failures()
    fail.check(
        commands[:1] == [f"git checkout v{version}"],
        f"the commands start with {commands[:1]}, not the checkout of tag v{version}",
    )
    builds = [i for i, line in enumerate(commands) if line.startswith(BUILD_STEP)]
    if not fail.check(
        len(builds) == 1, f"the commands hold {len(builds)} lines '{BUILD_STEP}...', not one"
    ):
        return fail
    (work / "build").mkdir()
    (work / "build" / "win32").symlink_to(build_dir)
    after_build = "\n".join(commands[builds[0] + 1 :])
    done = subprocess.run(
        ["bash", "-euo", "pipefail", "-c", after_build], cwd=work, capture_output=True, text=True
    )
    if not fail.check(
        done.returncode == 0,
        f"the commands after the build exited with " f"{done.returncode}: {done.stderr.strip()}",
    ):
        return fail
    printed = [line for line in done.stdout.splitlines() if DIGEST_LINE.match(line)]
    exe, package = build_dir / "oskavel.exe", build_dir / zip_name
    expected = [
        f"{sha256(tested_exe)}  build/win32/oskavel.exe",
        f"{sha256(package) if package.is_file() else 'no zip'}  build/win32/{zip_name}",
    ]
    fail.check(
        printed == expected, f"the commands print the digests {printed}, expected {expected}"
    )
    if package.is_file():
        fail.check(
            listed_digest(package, "oskavel.exe") == sha256(exe),
            f"the zip's SHA256SUMS does not list the exe's digest {sha256(exe)}",
        )
    return fail


def main():
    readme, build_dir, tested_exe = (
        pathlib.Path(p).resolve() for p in (sys.argv[1], sys.argv[2], sys.argv[5])
    )
    version, zip_name = sys.argv[3], sys.argv[4]
    found = COMMANDS.findall(readme.read_text(encoding="utf-8"))
    if len(found) != 1:
        return Failures(
            [f"{readme.name} has {len(found)} blocks of rebuild commands, not one"]
        ).report()
    commands = [line for line in found[0].splitlines() if line.strip()]
    work = pathlib.Path(tempfile.mkdtemp(prefix="oskavel-rebuild-"))
    try:
        fail = check(commands, build_dir, version, zip_name, tested_exe, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return fail.report(
        passed=f"the README's rebuild commands print the digests of v{version}'s exe and zip"
    )


if __name__ == "__main__":
    sys.exit(main())
