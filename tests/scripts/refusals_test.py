#!/usr/bin/python3
"""The scripts refuse a folder or file they cannot use before they write
anything: an empty one (which cd, mkdir and a log path under it would take
as the current folder or the filesystem's root), a missing one, a relative
Wine prefix. make-prefix.sh removes only what it made: the root, or a
folder holding files without its marker or log, is refused and left as it
was, while a missing or empty folder, a half-made prefix or a made one
with --fresh is made anew. build.sh shows only this run's log: one it cannot write stops
it with the shell's reason, never with an earlier run's log of that name.
The scripts run in copies of the tree over stand-ins, so no Wine starts.

usage: refusals_test.py"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

from support.failures import Failures
from support.stand_ins import TracedFolder, write_script

ROOT = pathlib.Path(__file__).resolve().parents[2]
COPIED = [
    "scripts/make-prefix.sh",
    "scripts/set-platform.sh",
    "scripts/platforms.txt",
    "scripts/wine-env.sh",
    "scripts/wine.sh",
    "scripts/install-toolchain.sh",
    "scripts/in-root.sh",
    "scripts/fresh-machine.sh",
]

# (command, environment): each must end with status 2, having written,
# removed and started nothing. {folder} stands for the scratch tree, where
# home/ is a user's folder that no script made.
CASES = [
    (["scripts/make-prefix.sh", ""], {}),
    (["scripts/make-prefix.sh", "--fresh", ""], {}),
    (["scripts/make-prefix.sh"], {}),
    (["scripts/make-prefix.sh", "relative-prefix"], {}),
    (["scripts/make-prefix.sh", "/"], {}),
    (["scripts/make-prefix.sh", "--fresh", "/"], {}),
    (["scripts/make-prefix.sh", "//"], {}),
    (["scripts/make-prefix.sh", "/tmp/.."], {}),
    (["scripts/make-prefix.sh", "{folder}/home"], {}),
    (["scripts/make-prefix.sh", "--fresh", "{folder}/home"], {}),
    (["scripts/make-prefix.sh", "{folder}/home/My Documents/thesis.txt"], {}),
    (["scripts/set-platform.sh", "apply", "", "win64", "win10"], {}),
    (["scripts/set-platform.sh", "apply", "no-such-prefix", "win64", "win10"], {}),
    (["scripts/wine.sh", ""], {}),
    (["scripts/wine.sh", "--errors", ""], {}),
    (["scripts/install-toolchain.sh", ""], {}),
    (["scripts/in-root.sh", "", "upper", "true"], {}),
    (["scripts/in-root.sh", "base", "", "true"], {}),
    (["scripts/fresh-machine.sh", ""], {}),
    (["scripts/fresh-machine.sh"], {"OSKAVEL_FRESH_RUNS": ""}),
    (["scripts/fresh-machine.sh"], {"OSKAVEL_FRESH_CACHE": ""}),
]

# Other names of the root (a bare "/" is refused as no prefix at all) are
# refused for being the root, not only for holding files that make-prefix.sh
# did not make: its marker or log at / must not make / a folder to remove.
NAMES_OF_THE_ROOT = {"//", "/tmp/.."}
ROOT_REASON = "it is the filesystem's root"


def scratch_tree(folder):
    """The scripts under test, Wine's loaders stand-ins that note any start."""
    tree = TracedFolder(folder)
    (folder / "scripts").mkdir(parents=True)
    for name in COPIED:
        shutil.copy2(ROOT / name, folder / name)
    for name in ("base", "upper"):
        (folder / name).mkdir()
    (folder / "home" / "My Documents").mkdir(parents=True)
    (folder / "home" / "My Documents" / "thesis.txt").write_text("a year's work\n")
    write_script(folder / "wine", f'#!/bin/sh\necho "wine $*" >>"{tree.trace}"\n')
    return tree


def files_under(folder):
    return sorted(str(path.relative_to(folder)) for path in folder.rglob("*"))


def check_refusals(folder, fail):
    tree = scratch_tree(folder)
    at_root = pathlib.Path("/oskavel-prefix.log")
    was_at_root = at_root.exists()
    for command, env in CASES:
        before = files_under(folder)
        done = tree.run(
            [str(folder / command[0]), *(word.format(folder=folder) for word in command[1:])],
            dict(
                env,
                HOME=str(folder),
                OSKAVEL_WINE64=str(folder / "wine"),
                OSKAVEL_WINE32=str(folder / "wine"),
            ),
        )
        after = files_under(folder)
        written = sorted(set(after) - set(before))
        removed = sorted(set(before) - set(after))
        calls = tree.calls()
        if done.returncode != 2 or written or removed or calls or not done.stderr:
            fail(
                f"{command!r} {env}: status {done.returncode}, expected 2 and a reason; wrote "
                f"{written}, removed {removed}, started {calls}:\n{done.stderr}"
            )
        if command[-1] in NAMES_OF_THE_ROOT and ROOT_REASON not in done.stderr:
            fail(f"{command!r}: refused without saying {ROOT_REASON!r}:\n{done.stderr}")
        if not was_at_root and at_root.exists():
            fail(f"{command!r}: wrote {at_root}")
            at_root.unlink()


# What make-prefix.sh makes anew rather than refuses: (what the prefix's
# folder is, the files in it beforehand or None for no folder, options).
MADE_ANEW = [
    ("a missing folder", None, []),
    ("an empty folder", [], []),
    ("a folder a boot stopped half way in", ["oskavel-prefix.log", "drive_c/half"], []),
    ("a made prefix, made again", ["oskavel-prefix-made", "drive_c/old"], ["--fresh"]),
]


def check_made_anew(folder, fail):
    """Each prefix is booted (the stand-in Wine notes it), marked as made
    and holds nothing of what was there before."""
    tree = scratch_tree(folder)
    for index, (what, files, options) in enumerate(MADE_ANEW):
        prefix = folder / f"prefix{index}"
        for name in files if files is not None else []:
            (prefix / name).parent.mkdir(parents=True, exist_ok=True)
            (prefix / name).write_text("before\n")
        if files == []:
            prefix.mkdir()
        done = tree.run(
            [str(folder / "scripts/make-prefix.sh"), *options, str(prefix)],
            {
                "HOME": str(folder),
                "OSKAVEL_WINE64": str(folder / "wine"),
                "OSKAVEL_WINE32": str(folder / "wine"),
            },
        )
        calls = tree.calls()
        left = [
            name
            for name in files or []
            if (prefix / name).exists() and (prefix / name).read_text() == "before\n"
        ]
        made = (prefix / "oskavel-prefix-made").is_file()
        if done.returncode != 0 or calls != ["wine wineboot -i"] or not made or left:
            fail(
                f"make-prefix.sh, {what}: status {done.returncode}, started {calls}, marked "
                f"{made}, kept {left}; expected 0, one boot, the marker and nothing kept:\n"
                f"{done.stderr}"
            )


def as_another_user():
    """The command prefix that runs a command as a user other than root:
    the permission bits of a read-only folder bind no root."""
    if os.getuid() != 0:
        return []
    return ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]


STALE = "-- Build files have been written to: an earlier run"


def build_tree(folder):
    """build.sh as it is, over a stand-in cmake that fails saying so, beside
    an earlier run's log of a configure that went well."""
    folder.mkdir(mode=0o755)
    (folder / "scripts").mkdir()
    shutil.copy2(ROOT / "scripts/build.sh", folder / "scripts/build.sh")
    tools = folder / "tools"
    tools.mkdir()
    write_script(tools / "cmake", "#!/bin/sh\necho 'CMake Error: this run failed'\nexit 1\n")
    (folder / "build").mkdir()
    (folder / "build/host.configure.log").write_text(STALE + "\n")
    return TracedFolder(folder), tools


# build.sh host: (name, whether the build folder is writable, words its
# stderr must hold)
BUILD_CASES = [
    ("configure fails", True, ["this run failed"]),
    ("log cannot be written", False, ["cannot write build/host.configure.log"]),
]


def check_build_log(folder, fail):
    for name, writable, words in BUILD_CASES:
        tree, tools = build_tree(folder / name.replace(" ", "-"))
        (tree.folder / "build").chmod(0o755 if writable else 0o555)
        (tree.folder / "build/host.configure.log").chmod(0o644 if writable else 0o444)
        done = tree.run(
            [
                *([] if writable else as_another_user()),
                str(tree.folder / "scripts/build.sh"),
                "host",
            ],
            {"PATH": f"{tools}:{os.environ['PATH']}"},
        )
        missing = [word for word in words if word not in done.stderr]
        if done.returncode != 1 or missing or STALE in done.stderr:
            fail(
                f"build.sh, {name}: status {done.returncode}, expected 1; stderr lacks {missing}"
                f"{', holds the earlier log' if STALE in done.stderr else ''}:\n{done.stderr}"
            )


def main():
    failures = Failures()
    with tempfile.TemporaryDirectory() as name:
        folder = pathlib.Path(name)
        folder.chmod(0o755)
        check_refusals(folder / "refusals", failures.add)
        check_made_anew(folder / "made-anew", failures.add)
        check_build_log(folder, failures.add)
    return failures.report()


if __name__ == "__main__":
    sys.exit(main())
