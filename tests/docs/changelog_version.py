#!/usr/bin/python3
"""The changelog names the release being built: its first section is
"Unreleased", every later section is a release headed "## [X.Y.Z] - YYYY-MM-DD",
and the newest release is the version in CMake's project().

usage: changelog_version.py CHANGELOG PROJECT_VERSION"""
import pathlib
import re
import sys

from support.failures import Failures

RELEASE = re.compile(r"## \[(\d+(?:\.\d+)*)\] - \d{4}-\d{2}-\d{2}")


def problems_in(text, project_version):
    headings = [line.rstrip() for line in text.splitlines() if line.startswith("## ")]
    if not headings or headings[0] != "## [Unreleased]":
        return [f"the first section must be '## [Unreleased]', found {headings[:1]}"]
    problems = [
        f"'{heading}' is not a release heading '## [X.Y.Z] - YYYY-MM-DD'"
        for heading in headings[1:]
        if not RELEASE.fullmatch(heading)
    ]
    releases = [RELEASE.fullmatch(heading) for heading in headings[1:]]
    if not releases:
        problems.append("no release section")
    elif releases[0] and releases[0].group(1) != project_version:
        problems.append(
            f"the newest release is {releases[0].group(1)}, but project() says "
            f"{project_version}: a release needs its changelog section"
        )
    return problems


def main():
    changelog, project_version = pathlib.Path(sys.argv[1]), sys.argv[2]
    problems = problems_in(changelog.read_text(encoding="utf-8"), project_version)
    return Failures(f"{changelog.name}: {problem}" for problem in problems).report(
        passed=f"{changelog.name}: newest release {project_version}, as project() says"
    )


if __name__ == "__main__":
    sys.exit(main())
