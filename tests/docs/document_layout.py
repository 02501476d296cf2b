#!/usr/bin/python3
"""Each user document reads as a document where it ships, as plain text in
Notepad, from its top to its end:

- every heading has a blank line before it (without one, a Markdown viewer
  joins it to the paragraph above);
- no line outside the code blocks is longer than 100 characters, tables
  included (batch code is shown exactly as it runs);
- a section named in the text as a place to look ("see "Where the batch file
  runs"", ""The help text as printed", above") is a heading of the same
  document that the reader has already passed, and so is the heading that a
  link within the document leads to: no document sends its reader ahead;

usage: document_layout.py DOCUMENT..."""
import pathlib
import re
import sys

from support.failures import Failures

from links import anchor

WIDTH = 100
FENCE = "```"
HEADING = re.compile(r"^#{1,6} ")
# A quoted name after "see", "in", "of" or "the", or one followed by where
# it is: the documents' way of naming a section.
SECTION_NAME = re.compile(
    r'(?:\b(?:[Ss]ee|in|of|the)\s+"([A-Z][^"]{2,80})")'
    r'|(?:"([A-Z][^"]{2,80})"(?=,?\s+(?:at the end|near the end|below|above|after)\b))'
)
OWN_LINK = re.compile(r"\]\(#([^)\s]+)\)")


def prose_lines(lines):
    """(line number, line) of every line outside the code blocks."""
    inside = False
    for number, line in enumerate(lines, 1):
        if line.startswith(FENCE):
            inside = not inside
        elif not inside:
            yield number, line


def layout_problems(lines):
    problems = []
    for number, line in prose_lines(lines):
        if HEADING.match(line) and number > 1 and lines[number - 2] != "":
            problems.append(f"line {number}: no blank line before the heading {line!r}")
        if len(line) > WIDTH:
            problems.append(f"line {number}: {len(line)} characters, more than {WIDTH}")
    return problems


def section_problems(lines):
    """Sections named or linked must be headings that come before the name."""
    prose = list(prose_lines(lines))
    headings = {}  # heading text -> its line
    for number, line in prose:
        if HEADING.match(line):
            headings.setdefault(line.lstrip("#").strip(), number)
    by_anchor = {anchor(heading): number for heading, number in headings.items()}
    # Names may wrap: the prose is searched whole, and a match's line found
    # from where it starts.
    text, starts = "", []
    for number, line in prose:
        starts.append((len(text), number))
        text += line + "\n"

    def line_of(offset):
        return max(number for start, number in starts if start <= offset)

    problems = []
    for found in SECTION_NAME.finditer(text):
        name = " ".join((found.group(1) or found.group(2)).split())
        where = line_of(found.start())
        if name not in headings:
            problems.append(
                f'line {where}: the text sends the reader to "{name}", which is no heading'
            )
        elif headings[name] > where:
            problems.append(f'line {where}: the text sends the reader ahead to "{name}"')
    for found in OWN_LINK.finditer(text):
        where = line_of(found.start())
        if by_anchor.get(found.group(1), 0) > where:
            problems.append(f"line {where}: the link #{found.group(1)} sends the reader ahead")
    return problems


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    documents = [pathlib.Path(name) for name in sys.argv[1:]]
    problems = []
    for document in documents:
        lines = document.read_text().split("\n")
        found = layout_problems(lines) + section_problems(lines)
        problems += [f"{document.name}: {problem}" for problem in found]
    return Failures(problems).report(
        passed=f"{len(documents)} documents read in order, each as a document"
    )


if __name__ == "__main__":
    sys.exit(main())
