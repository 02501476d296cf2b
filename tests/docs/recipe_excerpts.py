#!/usr/bin/python3
"""What the documents show of the recipes is what the recipe files hold: a
code block marked as lines of recipes/NAME.cmd must stand in that file, in
the same order and together, and every recipe file a document names
(`NAME.cmd`) must be one of the files that ship. A recipe changed without
its excerpt, or renamed, fails here.

usage: recipe_excerpts.py RECIPE_FOLDER DOCUMENT..."""
import pathlib
import re
import sys

from support.document_markers import RECIPE_LINES
from support.failures import Failures

NAMED = re.compile(r"`([\w-]+\.cmd)`")


def excerpt_problems(document, recipes):
    text = document.read_text()
    problems = []
    for name, block in RECIPE_LINES.findall(text):
        if name not in recipes:
            problems.append(f"{document.name}: lines of {name}, which is no recipe file")
            continue
        shown, lines = block.rstrip("\n").split("\n"), recipes[name]
        if not any(lines[i : i + len(shown)] == shown for i in range(len(lines))):
            problems.append(
                f"{document.name}: the lines shown of {name} are not in it: {shown[:2]}"
            )
    for name in sorted(set(NAMED.findall(text)) - recipes.keys()):
        problems.append(f"{document.name}: names {name}, which is no recipe file")
    return problems


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    folder = pathlib.Path(sys.argv[1])
    recipes = {
        path.name: path.read_bytes().decode("ascii").split("\r\n") for path in folder.glob("*.cmd")
    }
    documents = [pathlib.Path(name) for name in sys.argv[2:]]
    problems = [p for document in documents for p in excerpt_problems(document, recipes)]
    shown = sum(len(RECIPE_LINES.findall(d.read_text())) for d in documents)
    return Failures(problems).report(
        passed=f"{shown} excerpts stand in their recipe files; every recipe named exists"
    )


if __name__ == "__main__":
    sys.exit(main())
