#!/usr/bin/python3
"""A Wine test skips only when this machine cannot run it: a precondition's
one status for "this machine cannot" skips (status 77, saying why); an
unknown platform in a test's list, a precondition that cannot start or that
fails otherwise fails the test with its words. A prefix's fixture that
skips leaves its reason in the note beside the folder of the build's copies,
the one sign by which a test may take its template not being made for a
skip (own_prefix.take). The tests are started as
CTest starts them, and stop before they reach Wine. binfmt_misc is read
from a stand-in folder that claims 32-bit programs for an emulator, so the
32-bit Windows cannot run here on any machine.

usage: skip_rule_test.py"""
import os
import pathlib
import subprocess
import sys
import tempfile

from support.failures import Failures
from windows32_choice_test import I386, binfmt_folder

ROOT = pathlib.Path(__file__).resolve().parents[2]
WINE_TESTS = ROOT / "tests" / "wine"
SKIPPED = 77
TYPO = "unknown Windows platform 'win10-typo'"
EMULATED = "/opt/stand-in/qemu-i386"


def wine_test(script, *args, bits="64"):
    return [
        sys.executable,
        str(WINE_TESTS / script),
        "--bin",
        "unused",
        "--prefix",
        "unused",
        "--bits",
        bits,
        *args,
    ]


def precondition(command, cannot):
    """A test that asks wine_env.skip_unless the command."""
    code = f"import wine_env; wine_env.skip_unless({command!r}, {cannot})"
    return [sys.executable, "-c", code]


# (name, command, expected status, words its output must hold)
CASES = [
    (
        "typo in the batch code's list",
        wine_test("batch_code.py", "--platform-table", "unused", "win10-typo"),
        1,
        TYPO,
    ),
    ("typo in a platform's run", wine_test("e2e.py", "--sim", "unused", "win10-typo"), 1, TYPO),
    (
        "32-bit Windows where it cannot run",
        wine_test("recipes.py", "--tier", "windows32", bits="32"),
        SKIPPED,
        EMULATED,
    ),
    (
        "32-bit prefix where it cannot be made",
        [sys.executable, str(WINE_TESTS / "prefix.py"), "make", "unused", "64", "32"],
        SKIPPED,
        EMULATED,
    ),
    (
        "precondition fails otherwise",
        precondition(["sh", "-c", "echo it broke >&2; exit 3"], 1),
        1,
        "ended with status 3: it broke",
    ),
    (
        "precondition missing",
        precondition(["/nonexistent/precondition.sh"], 1),
        1,
        "could not start",
    ),
    (
        "precondition says cannot",
        precondition(["sh", "-c", "echo no room here >&2; exit 1"], 1),
        SKIPPED,
        "SKIPPED: no room here",
    ),
]


def check_skip_note(fail, folder, env):
    copies = folder / "build" / "wine-prefixes32"
    note = copies.parent / "wine-prefixes32.skipped"
    note.parent.mkdir(parents=True)
    note.write_text("the note of an earlier run\n")
    command = [sys.executable, str(WINE_TESTS / "prefix.py"), "make", "unused", "64", "32"]
    done = subprocess.run(
        [*command, str(copies)],
        env=env,
        capture_output=True,
        text=True,
        timeout=60,
        stdin=subprocess.DEVNULL,
    )
    written = note.read_text() if note.exists() else ""
    fail.check(
        done.returncode == SKIPPED and EMULATED in done.stdout and EMULATED in written,
        f"a skipped making's note: status {done.returncode}, said {done.stdout!r}, "
        f"the note says {written!r}",
    )


def main():
    fail = Failures()
    with tempfile.TemporaryDirectory() as name:
        binfmt = binfmt_folder(pathlib.Path(name) / "binfmt", "enabled", "enabled", I386)
        env = dict(
            os.environ,
            OSKAVEL_BINFMT_MISC=str(binfmt),
            PYTHONPATH=os.pathsep.join([str(WINE_TESTS), str(WINE_TESTS.parent)]),
        )
        check_skip_note(fail, pathlib.Path(name), env)
        for case, command, status, words in CASES:
            done = subprocess.run(
                command,
                env=env,
                capture_output=True,
                text=True,
                timeout=60,
                stdin=subprocess.DEVNULL,
            )
            said = done.stdout + done.stderr
            if done.returncode != status or words not in said:
                fail.add(
                    f"{case}: status {done.returncode}, expected {status} and words {words!r}; "
                    f"said:\n{said}"
                )
    return fail.report()


if __name__ == "__main__":
    sys.exit(main())
