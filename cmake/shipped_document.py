#!/usr/bin/python3
"""Writes a text document as it ships in the zip: without the marks that the
tests and this step use (document_markers.py), which Notepad would show as
they are, without the parts marked as for the source only, and with CR LF
line ends. A comment is taken out only where it stands on lines of its own
outside code blocks, and the blank line it leaves beside another blank line
goes with it; every other line stays as it is, so a document without marks
only changes its line ends.

usage: shipped_document.py DOCUMENT SHIPPED_COPY"""
import sys

import shipped_text
from document_markers import CLOSE, FENCE, OPEN, SOURCE_ONLY


def without_marks(text):
    kept = []
    in_code = in_comment = source_only = False
    dropped_after_blank = False
    for line in text.split("\n"):
        stripped = line.strip()
        if in_comment:
            in_comment = CLOSE not in stripped
            continue
        if source_only:
            source_only = stripped != SOURCE_ONLY[1]
            continue
        closed_inside = CLOSE in stripped and not stripped.endswith(CLOSE)
        if not in_code and stripped.startswith(OPEN) and not closed_inside:
            source_only = stripped == SOURCE_ONLY[0]
            in_comment = CLOSE not in stripped
            dropped_after_blank = dropped_after_blank or not kept or kept[-1].strip() == ""
            continue
        if dropped_after_blank and stripped == "":
            dropped_after_blank = False
            continue
        dropped_after_blank = False
        if stripped.startswith(FENCE):
            in_code = not in_code
        kept.append(line)
    return "\n".join(kept)


def main():
    if len(sys.argv) != 3:
        print(__doc__.rstrip(), file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8", newline="") as document:
        text = document.read()
    shipped_text.write_crlf(sys.argv[2], without_marks(text))
    return 0


if __name__ == "__main__":
    sys.exit(main())
