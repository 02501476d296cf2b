#!/usr/bin/python3
"""The source a package is made from, as cmake/source_state.py tells it to
the build-info file and the zip's restamping: from git in a checkout, from
SOURCE_STATE in an unpacked source archive, even one unpacked inside some
other repository (a home folder kept in git), and SOURCE_DATE_EPOCH over
either. Where neither is known, or what is given is malformed, it fails
saying why instead of guessing: a guess would pack another zip than the
release's.

usage: source_state_test.py"""
import os
import pathlib
import subprocess
import sys
import tempfile

from support.failures import Failures
from support.git_fixture import COMMIT_TIME, git, make_repository

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "cmake" / "source_state.py"
STATE = "commit {commit}\nchanged no\nSOURCE_DATE_EPOCH 1700000000\n"


def state_of(folder, epoch=None):
    environment = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
    if epoch is not None:
        environment["SOURCE_DATE_EPOCH"] = epoch
    done = subprocess.run(
        ["/usr/bin/python3", str(SCRIPT), str(folder)],
        capture_output=True,
        text=True,
        env=environment,
    )
    if done.returncode != 0:
        return ("error", done.stderr.strip())
    return dict(line.split(" ", 1) for line in done.stdout.splitlines())


def main():
    fail = Failures()
    with tempfile.TemporaryDirectory(prefix="oskavel-source-state-") as scratch:
        repository = pathlib.Path(scratch) / "repository"
        commit = make_repository(repository)
        # An unpacked archive inside that repository, untracked there.
        unpacked = repository / "oskavel-1.1.0"
        unpacked.mkdir()
        (unpacked / "SOURCE_STATE").write_text(STATE.format(commit="c" * 40))
        incomplete = pathlib.Path(scratch) / "incomplete"
        incomplete.mkdir()
        (incomplete / "SOURCE_STATE").write_text(f"commit {'c' * 40}\n")
        plain = pathlib.Path(scratch) / "plain"
        plain.mkdir()

        checkout = {"commit": commit, "changed": "no", "SOURCE_DATE_EPOCH": str(COMMIT_TIME)}
        from_file = {"commit": "c" * 40, "changed": "no", "SOURCE_DATE_EPOCH": "1700000000"}
        cases = [
            ("a checkout", repository, None, dict(checkout, origin="git")),
            (
                "a checkout, SOURCE_DATE_EPOCH set",
                repository,
                "1234567890",
                dict(checkout, SOURCE_DATE_EPOCH="1234567890", origin="git"),
            ),
            (
                "an archive unpacked inside a repository",
                unpacked,
                None,
                dict(from_file, origin="archive"),
            ),
            (
                "no git and no state, SOURCE_DATE_EPOCH set",
                plain,
                "1234567890",
                {
                    "commit": "unknown",
                    "changed": "unknown",
                    "SOURCE_DATE_EPOCH": "1234567890",
                    "origin": "none",
                },
            ),
            ("no git and no state", plain, None, ("error", "set SOURCE_DATE_EPOCH")),
            (
                "a state without its moment",
                incomplete,
                None,
                ("error", "lacks changed, SOURCE_DATE_EPOCH"),
            ),
            ("a moment that is no number", repository, "yesterday", ("error", "whole seconds")),
        ]
        for name, folder, epoch, wanted in cases:
            answer = state_of(folder, epoch)
            if isinstance(wanted, tuple):
                ok = answer[0] == "error" and wanted[1] in answer[1]
            else:
                ok = answer == wanted
            fail.check(ok, f"{name}: {answer}, expected {wanted}")

        (repository / "tracked.txt").write_text("two\n")
        answer = state_of(repository)
        fail.check(
            answer.get("changed") == "yes",
            f"a checkout with a changed file: {answer}, expected changed yes",
        )
    return fail.report(passed="the source's commit and moment come from where they should")


if __name__ == "__main__":
    sys.exit(main())
