#!/usr/bin/python3
"""Failures, the one way the test scripts report: a list with failures in it
prints a FAIL line for each and gives a non-zero status, which becomes the
status of the script that exits with it; an empty list gives 0 and the line
or count asked for.

This test decides its own status without Failures: were report() to give 0
whatever it holds, a test that reported through it would pass as well.

usage: failures_test.py"""
import contextlib
import io
import subprocess
import sys

from support.failures import Failures


def reported(items, **arguments):
    """(status, printed text) of report() over a list holding `items`."""
    failures = Failures(items)
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed):
        status = failures.report(**arguments)
    return status, printed.getvalue()


# (what, the failures, report()'s arguments, its status, what it prints)
REPORTS = [
    ("nothing failed", [], {}, 0, ""),
    ("nothing failed, a line for it", [], {"passed": "all good"}, 0, "all good\n"),
    ("nothing failed, counted", [], {"checked": 3}, 0, "3 passed, 0 failed\n"),
    ("one failure", ["a wrong byte"], {}, 1, "FAIL a wrong byte\n"),
    (
        "failures, counted, the passed line left out",
        ["one", "two"],
        {"checked": 5, "passed": "all good"},
        1,
        "FAIL one\nFAIL two\n3 passed, 2 failed\n",
    ),
]

# A script as the test scripts end: the process's status is report()'s.
CALLER = """
import sys
from support.failures import Failures
fail = Failures()
fail.check(sys.argv[1] == "right", "the answer was " + sys.argv[1])
sys.exit(fail.report(checked=1))
"""


def main():
    problems = []
    for what, items, arguments, status, text in REPORTS:
        got = reported(items, **arguments)
        if got != (status, text):
            problems.append(f"{what}: report() gave {got}, expected {(status, text)}")

    failures = Failures()
    held = failures.check(True, "not a failure"), failures.check(False, "a failure")
    if held != (True, False) or failures.items != ["a failure"]:
        problems.append(f"check(): returned {held}, noted {failures.items}, expected one failure")
    failures.add("another")
    if reported(failures.items)[0] == 0:
        problems.append("a list filled by check() and add() reports status 0")

    for answer, status, text in (("right", 0, "1 passed, 0 failed\n"), ("wrong", 1, "FAIL ")):
        done = subprocess.run(
            [sys.executable, "-c", CALLER, answer], capture_output=True, text=True, timeout=60
        )
        if done.returncode != status or not done.stdout.startswith(text):
            problems.append(
                f"a script whose check is {answer}: status {done.returncode}, printed "
                f"{done.stdout + done.stderr!r}, expected status {status} and {text!r}"
            )

    for problem in problems:
        print("FAIL " + problem)
    if problems:
        return 1
    print("report() fails with its failures and passes without them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
