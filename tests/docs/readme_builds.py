#!/usr/bin/python3
"""The build numbers the README gives stand in recipes/windows-names.txt,
the list the kit names Windows from: a number changed in either fails here.
Each claim is a phrase of the README with the number in it, and the line of
the list it must match (by name; for a family, its first build). A phrase
that is no longer in the README fails too, so that a rewritten sentence is
brought back under the test rather than left out of it.

usage: readme_builds.py README WINDOWS_NAMES"""
import re
import sys

from support.failures import Failures

# (the README's words, with (\d+) for the number; the kind of line and the
# name it must match there).
CLAIMS = [
    (r"told by its build\s+number, (\d+) or more", ("from", "Windows 11")),
    (r"Windows 10 ends at (\d+)", ("last", "Windows 10")),
    (r"Windows 11 24H2 is\s+(\d+)", ("build", "Windows 11 24H2")),
    (r"and 25H2 (\d+)", ("build", "Windows 11 25H2")),
    (r"2016 is 10\.0\.(\d+)", ("build", "Windows Server 2016")),
    (r"2019 (\d+)", ("build", "Windows Server 2019")),
    (r"2022\s+(\d+)", ("build", "Windows Server 2022")),
    (r"2025 (\d+)", ("build", "Windows Server 2025")),
]


def windows_names(path):
    """(kind, build, name) of each line of the list."""
    with open(path, encoding="ascii") as names:
        lines = [
            line.split(" ", 4) for line in names.read().splitlines() if line and line[0] != "#"
        ]
    return [(kind, int(build), name) for kind, _, build, _, name in lines]


def listed(lines, kind, name):
    """The build the list gives: of the line named so, or for "last" the
    highest build of a name in that family."""
    if kind == "last":
        builds = [b for k, b, n in lines if k == "build" and n.startswith(name + " ")]
        return max(builds, default=None)
    return next((b for k, b, n in lines if k == kind and n == name), None)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as readme:
        text = readme.read()
    lines = windows_names(sys.argv[2])
    fail = Failures()
    for phrase, (kind, name) in CLAIMS:
        found = re.search(phrase, text)
        if not fail.check(
            found, f"the README no longer says {phrase!r}: bring the sentence under this test"
        ):
            continue
        expected = listed(lines, kind, name)
        fail.check(
            int(found.group(1)) == expected,
            f"the README says {found.group(0)!r}; windows-names.txt gives {name} {expected}",
        )
    return fail.report(
        passed=f"the README's {len(CLAIMS)} build numbers stand in windows-names.txt"
    )


if __name__ == "__main__":
    sys.exit(main())
