#!/usr/bin/python3
"""The README reads as a document where it ships, as plain text in Notepad:

- every heading has a blank line before it (without one, a Markdown viewer
  joins it to the paragraph above);
- no line outside the code blocks is longer than 100 characters, tables
  included (the batch files are shown exactly as they run);
- a section named in the text as a place to look ("see "Where the batch file
  runs"", ""The help text as printed", at the end") is a heading of it;
- no recipe points to a recipe that comes after it ("the check of the
  summary-line recipe belongs here" is read after that recipe).

usage: readme_layout.py README"""
import pathlib
import re
import sys

from support.failures import Failures

WIDTH = 100
FENCE = "```"
HEADING = re.compile(r"^#{1,6} ")
# A quoted name after "see", "in", "of" or "the", or one followed by where
# it is: the README's way of naming a section.
SECTION_NAME = re.compile(
    r'(?:\b(?:[Ss]ee|in|of|the) "([A-Z][^"]{2,80})")'
    r'|(?:"([A-Z][^"]{2,80})"(?=,?\s+(?:at the end|near the end|below|above|after)\b))'
)
RECIPE = re.compile(r"^<!-- (?:admin )?recipe: ([\w-]+) -->$")
NAMED_RECIPE = re.compile(r"\bthe ([\w-]+) recipe\b")


def prose_lines(lines):
    """(line number, line) of every line outside the code blocks."""
    inside = False
    for number, line in enumerate(lines, 1):
        if line.startswith(FENCE):
            inside = not inside
        elif not inside:
            yield number, line


def recipe_blocks(lines):
    """(name, line number, code) of every marked recipe, in the README's order."""
    for number, line in enumerate(lines, 1):
        marked = RECIPE.match(line)
        if marked and number < len(lines) and lines[number].startswith(FENCE):
            end = next(i for i in range(number + 1, len(lines)) if lines[i].startswith(FENCE))
            yield marked.group(1), number, "\n".join(lines[number + 1 : end])


def layout_problems(lines):
    problems = []
    prose = list(prose_lines(lines))
    for number, line in prose:
        if HEADING.match(line) and number > 1 and lines[number - 2] != "":
            problems.append(f"line {number}: no blank line before the heading {line!r}")
        if len(line) > WIDTH:
            problems.append(f"line {number}: {len(line)} characters, more than {WIDTH}")
    return problems


def section_problems(lines):
    prose = [line for _, line in prose_lines(lines)]
    headings = {line.lstrip("#").strip() for line in prose if HEADING.match(line)}
    problems = []
    for found in SECTION_NAME.finditer("\n".join(prose)):
        name = " ".join((found.group(1) or found.group(2)).split())
        if name not in headings:
            problems.append(f'the text sends the reader to "{name}", which is no heading')
    return problems


def forward_references(lines):
    seen, problems = set(), []
    blocks = list(recipe_blocks(lines))
    names = {name for name, _, _ in blocks}
    for name, number, code in blocks:
        for named in NAMED_RECIPE.findall(code):
            if named in names and named not in seen:
                problems.append(f"line {number}: the {name} recipe points ahead to the {named} one")
        seen.add(name)
    return problems


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    readme = pathlib.Path(sys.argv[1])
    lines = readme.read_text().split("\n")
    problems = layout_problems(lines) + section_problems(lines) + forward_references(lines)
    return Failures(problems).report(passed=f"{readme.name} reads as a document")


if __name__ == "__main__":
    sys.exit(main())
