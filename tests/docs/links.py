#!/usr/bin/python3
"""The links between the documents lead somewhere: every relative link of
each document (a Markdown file named, or every one in a folder named) names
a file that exists, and its #anchor, if any, a heading of that file (as a Markdown
renderer makes an anchor of a heading: lower case, punctuation dropped,
blanks as hyphens). Links to web pages are left alone, and so is text inside
code blocks and code spans.

usage: links.py DOCUMENT_OR_FOLDER..."""
import pathlib
import re
import sys

from support.failures import Failures

FENCE = re.compile(r"^```.*?^```", re.MULTILINE | re.DOTALL)
CODE_SPAN = re.compile(r"`[^`\n]*`")
LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6} +(.+?) *$", re.MULTILINE)
WEB = re.compile(r"^[a-z][a-z0-9+.-]*:", re.IGNORECASE)


def anchor(heading):
    """The anchor a Markdown renderer gives a heading."""
    text = heading.lower().replace("`", "")
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def prose(text):
    return CODE_SPAN.sub("", FENCE.sub("", text))


def anchors(path):
    return {anchor(heading) for heading in HEADING.findall(FENCE.sub("", path.read_text()))}


def problems_in(path):
    problems = []
    for target in LINK.findall(prose(path.read_text())):
        if WEB.match(target):
            continue
        file_part, _, fragment = target.partition("#")
        linked = (path.parent / file_part).resolve() if file_part else path
        if not linked.is_file():
            problems.append(f"{path.name}: the link {target} leads to no file")
        elif fragment and fragment not in anchors(linked):
            problems.append(f"{path.name}: the link {target} names no heading of {linked.name}")
    return problems


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    documents, problems = [], []
    for name in map(pathlib.Path, sys.argv[1:]):
        found = sorted(name.glob("*.md")) if name.is_dir() else [name]
        if not found:
            problems.append(f"{name} holds no document")
        documents += found
    problems += [problem for document in documents for problem in problems_in(document)]
    return Failures(problems).report(
        passed=f"the links of {len(documents)} documents lead to files and headings"
    )


if __name__ == "__main__":
    sys.exit(main())
