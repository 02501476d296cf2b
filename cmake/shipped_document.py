#!/usr/bin/python3
"""Writes a text document as it ships in the zip: without the HTML comments
that mark parts of the README and EDITIONS.md for the tests, which Notepad
would show as they are, and with CR LF line ends. A comment is taken out
only where it stands on lines of its own outside code blocks, and the blank
line it leaves beside another blank line goes with it; every other line
stays as it is, so a document without markers only changes its line ends.

usage: shipped_document.py DOCUMENT SHIPPED_COPY"""
import sys

import shipped_text

FENCE = "```"
COMMENT_START, COMMENT_END = "<!--", "-->"


def without_markers(text):
    kept = []
    lines = text.split("\n")
    in_code = in_comment = False
    dropped_after_blank = False
    for line in lines:
        stripped = line.strip()
        if in_comment:
            in_comment = COMMENT_END not in stripped
            continue
        closed_inside = COMMENT_END in stripped and not stripped.endswith(COMMENT_END)
        if not in_code and stripped.startswith(COMMENT_START) and not closed_inside:
            in_comment = COMMENT_END not in stripped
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
    with open(sys.argv[1], encoding="utf-8", newline="") as readme:
        text = readme.read()
    shipped_text.write_crlf(sys.argv[2], without_markers(text))
    return 0


if __name__ == "__main__":
    sys.exit(main())
