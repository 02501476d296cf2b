#!/usr/bin/python3
"""One version per build. The changelog's first section is "Unreleased", if
it has one, and every other one a release headed "## [X.Y.Z] - YYYY-MM-DD".
While "Unreleased" lists changes, the build is not a release: its version is
project()'s with "-dev", and project()'s is newer than every release; once
it lists none, the build is the release of project()'s version, which must
be the newest dated section.

The build's version comes from cmake/release_version.cmake: here it must be
what that script makes of this changelog now, and the script is run on
small changelogs, each with its answer written out, for both states and for
the disagreements that must stop the configure.

usage: changelog_version.py CMAKE SOURCE_DIR PROJECT_VERSION BUILD_VERSION"""
import pathlib
import re
import subprocess
import sys
import tempfile

from support.failures import Failures

RELEASE = re.compile(r"## \[(\d+(?:\.\d+)*)\] - \d{4}-\d{2}-\d{2}")
UNRELEASED = "## [Unreleased]"
DERIVED = re.compile(r"-- version (\S+) prerelease ([01])")

OLD_RELEASE = "## [1.0.0] - 2026-12-12\n\n### Added\n\n- The first release.\n"
# (what the changelog says, project()'s version, the build's version and
# pre-release flag, or None and words of the error that stops the configure)
CASES = [
    (
        "changes waiting: a pre-release of the next version",
        f"# Changelog\n\n{UNRELEASED}\n\n### Added\n\n- Something new.\n\n{OLD_RELEASE}",
        "1.1.0",
        ("1.1.0-dev", "1"),
    ),
    (
        "changes waiting, listed with '*', in a file with CR LF line ends",
        f"{UNRELEASED}\n\n* Something new.\n\n{OLD_RELEASE}".replace("\n", "\r\n"),
        "1.1.0",
        ("1.1.0-dev", "1"),
    ),
    (
        "cut: the section is dated and an empty one opened above it",
        f"{UNRELEASED}\n\n### Added\n\n## [1.1.0] - 2026-12-13\n\n- Something new.\n\n{OLD_RELEASE}",
        "1.1.0",
        ("1.1.0", "0"),
    ),
    (
        "cut without a new [Unreleased] section",
        f"# Changelog\n\n## [1.1.0] - 2026-12-13\n\n- Something new.\n\n{OLD_RELEASE}",
        "1.1.0",
        ("1.1.0", "0"),
    ),
    (
        "nothing waiting, but project() names a version never released",
        f"{UNRELEASED}\n\n{OLD_RELEASE}",
        "1.1.0",
        "newest release section is 1.0.0 while project() says 1.1.0",
    ),
    (
        "changes waiting, but project() still names the last release",
        f"{UNRELEASED}\n\n- Something new.\n\n{OLD_RELEASE}",
        "1.0.0",
        "1.0.0 is already released",
    ),
    (
        "nothing waiting and no release at all",
        f"# Changelog\n\n{UNRELEASED}\n",
        "0.1.0",
        "no dated release section",
    ),
]


def format_problems(text):
    """[Unreleased] comes first, if there is one (a release may be cut by
    dating it alone); every other section is a dated release."""
    headings = [line.rstrip() for line in text.splitlines() if line.startswith("## ")]
    if UNRELEASED in headings[1:]:
        return [f"'{UNRELEASED}' must be the first section, found {headings[:1]}"]
    releases = headings[1:] if headings[:1] == [UNRELEASED] else headings
    problems = [
        f"'{heading}' is not a release heading '## [X.Y.Z] - YYYY-MM-DD'"
        for heading in releases
        if not RELEASE.fullmatch(heading)
    ]
    if not any(RELEASE.fullmatch(heading) for heading in releases):
        problems.append("no release section")
    return problems


def derived(cmake, script, changelog, project_version):
    """What the configure makes of a changelog: (version, flag) or the error."""
    done = subprocess.run(
        [cmake, f"-DCHANGELOG={changelog}", f"-DPROJECT_VERSION={project_version}", "-P", script],
        capture_output=True,
        text=True,
    )
    found = DERIVED.search(done.stdout)
    if done.returncode == 0 and found:
        return found.groups()
    # CMake wraps its error messages: the words are matched across lines.
    return " ".join((done.stdout + done.stderr).split()) or f"status {done.returncode}"


def case_problems(cmake, script, work):
    problems = []
    for index, (name, text, project_version, wanted) in enumerate(CASES):
        changelog = work / f"case{index}.md"
        changelog.write_bytes(text.encode())
        answer = derived(cmake, script, changelog, project_version)
        if isinstance(wanted, tuple):
            ok = answer == wanted
        else:
            ok = isinstance(answer, str) and wanted in answer
        if not ok:
            problems.append(f"{name}: the configure gives {answer!r}, expected {wanted!r}")
    return problems


def main():
    if len(sys.argv) != 5:
        print(__doc__.rstrip(), file=sys.stderr)
        return 2
    cmake, source, project_version, build_version = sys.argv[1:5]
    changelog = pathlib.Path(source) / "CHANGELOG.md"
    text = changelog.read_text(encoding="utf-8")
    fail = Failures(f"{changelog.name}: {p}" for p in format_problems(text))
    script = str(pathlib.Path(source) / "cmake" / "release_version.cmake")
    # The build took its version from this changelog as it is now: one
    # configured before the changelog changed says otherwise.
    answer = derived(cmake, script, changelog, project_version)
    fail.check(
        isinstance(answer, tuple) and answer[0] == build_version,
        f"{changelog.name}: the configure now gives {answer!r}, the build has {build_version}",
    )
    with tempfile.TemporaryDirectory(prefix="oskavel-changelog-") as work:
        for problem in case_problems(cmake, script, pathlib.Path(work)):
            fail.add(problem)
    return fail.report(
        passed=f"{changelog.name}: this build is {build_version}; "
        f"{len(CASES)} small changelogs give the expected versions and errors"
    )


if __name__ == "__main__":
    sys.exit(main())
