#!/usr/bin/python3
"""The style checks' runner of a formatter, over a stand-in formatter in a
small tree outside git: it passes only when the formatter would change
nothing; a file the formatter would change fails, naming that file alone,
and so do a formatter that fails for another reason, a missing formatter
and a tree without a file to check.

usage: format_check_test.py"""
import contextlib
import io
import pathlib
import sys
import tempfile

from support.failures import Failures
from support.format_check import check_formatted
from support.stand_ins import write_script

# A formatter whose checking run does what the file ANSWER beside it says:
# nothing to change, a file to change, or a failure of its own.
FORMATTER = """#!/bin/sh
[ "$1" = --version ] && { echo "stand-in 1.0"; exit 0; }
answer=$(cat "$(dirname "$0")/ANSWER")
case $answer in
  clean) exit 0 ;;
  crash) echo "internal error" >&2; exit 123 ;;
  *) echo "would reformat $answer" >&2; exit 1 ;;
esac
"""

# (what, the formatter's answer, the files' patterns, status, words said,
# words never said)
CASES = [
    ("all formatted", "clean", ["*.py"], 0, "2 Python files found outside git, all formatted", ""),
    ("one file to change", "b.py", ["*.py"], 1, "FAIL not formatted: b.py", "a.py"),
    ("the formatter fails", "crash", ["*.py"], 1, "FAIL stand-in exited with 123", ""),
    ("no files", "clean", ["*.cpp"], 1, "FAIL no Python files found outside git", ""),
    ("no formatter", "missing", ["*.py"], 1, "FAIL stand-in not found", ""),
]


def check(folder, answer, patterns):
    formatter = folder / "tools" / "formatter"
    (folder / "tools" / "ANSWER").write_text(answer)
    if answer == "missing":
        formatter = folder / "tools" / "absent"
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed):
        status = check_formatted(
            ("stand-in", str(formatter)),
            folder / "tree",
            patterns,
            "Python",
            lambda files: [str(formatter), "--check", *files],
            lambda said, files: {n for n in files if f"would reformat {n}" in said.splitlines()},
            "stand-in --fix",
        )
    return status, printed.getvalue()


def main():
    fail = Failures()
    with tempfile.TemporaryDirectory() as name:
        folder = pathlib.Path(name)
        (folder / "tools").mkdir()
        write_script(folder / "tools" / "formatter", FORMATTER)
        (folder / "tree").mkdir()
        for file_name in ("a.py", "b.py"):
            (folder / "tree" / file_name).write_text("x = 1\n")
        for what, answer, patterns, status, words, never in CASES:
            got, said = check(folder, answer, patterns)
            fail.check(
                got == status and words in said and not (never and never in said),
                f"{what}: status {got}, expected {status} saying {words!r}"
                f"{f' and never {never!r}' if never else ''}; said:\n{said}",
            )
    return fail.report(len(CASES))


if __name__ == "__main__":
    sys.exit(main())
