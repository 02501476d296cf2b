#!/usr/bin/python3
"""The shipping step's copy of a document (cmake/shipped_document.py), one
small document for each shape a mark takes: the marks and the parts for the
source only go, a blank line left beside another blank line goes with them,
and everything else stays as it was, with CR LF line ends. A blank line too
many or too few, or a mark left in, shows in the download as Notepad opens it.

usage: shipped_document_test.py SHIPPED_DOCUMENT_SCRIPT"""
import pathlib
import subprocess
import sys
import tempfile

from support.document_markers import SOURCE_ONLY, mark
from support.failures import Failures

START, END = SOURCE_ONLY
# (what the document shows, the source, the shipped copy with LF for CR LF)
CASES = [
    (
        "a mark above a code block",
        f"Text.\n\n{mark('example: x')}\n```\ncode\n```\n",
        "Text.\n\n```\ncode\n```\n",
    ),
    (
        "a mark between two blank lines",
        f"Text.\n\n{mark('recipe answers')}\n\n| a |\n",
        "Text.\n\n| a |\n",
    ),
    (
        "an end mark right below a table",
        f"{mark('words')}\n| a |\n{mark('end of words')}\n\nMore.\n",
        "| a |\n\nMore.\n",
    ),
    ("a mark on the first line", f"{mark('m')}\n\n# Title\n", "# Title\n"),
    ("a comment over several lines", "A.\n\n<!-- one\ntwo -->\n\nB.\n", "A.\n\nB.\n"),
    (
        "a mark inside a code block is code",
        f"```\n{mark('kept')}\n```\n",
        f"```\n{mark('kept')}\n```\n",
    ),
    (
        "a comment within a line of text",
        f"Text {mark('kept')} here.\n",
        f"Text {mark('kept')} here.\n",
    ),
    ("a line that goes on after a comment", f"{mark('a')} text\n", f"{mark('a')} text\n"),
    (
        "a part for the source only, between sections",
        f"A.\n\n{START}\n# Developers\n\n```sh\n./test.sh\n```\n{END}\n\n# License\n",
        "A.\n\n# License\n",
    ),
    ("a part for the source only at the end", f"A.\n\n{START}\nDev.\n{END}\n", "A.\n"),
    ("a source with CR LF line ends", f"A.\r\n\r\n{mark('m')}\r\n\r\nB.\r\n", "A.\n\nB.\n"),
    ("a document without marks", "# T\n\nA.\n\n\nB.\n", "# T\n\nA.\n\n\nB.\n"),
]


def shipped(script, source, work):
    """The shipped copy's bytes, or the step's failure."""
    (work / "in.md").write_bytes(source.encode())
    done = subprocess.run(
        [sys.executable, script, str(work / "in.md"), str(work / "out.md")],
        capture_output=True,
        text=True,
    )
    if done.returncode != 0:
        return f"status {done.returncode}: {done.stderr.strip()}"
    return (work / "out.md").read_bytes()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    fail = Failures()
    with tempfile.TemporaryDirectory(prefix="oskavel-shipped-") as work:
        for what, source, expected in CASES:
            got = shipped(sys.argv[1], source, pathlib.Path(work))
            want = expected.replace("\n", "\r\n").encode()
            fail.check(got == want, f"{what}: shipped as {got!r}, expected {want!r}")
    return fail.report(checked=len(CASES))


if __name__ == "__main__":
    sys.exit(main())
