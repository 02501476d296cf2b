#!/usr/bin/python3
"""recipes/windows-names.txt, the one list of Windows names the kit shows,
held to Microsoft's release information: every build below is there under
the name written here, no version, build and role is named twice, each
family line starts where its family does and the lines of one version and
role stand in order of their builds (oskavel-line.cmd takes the last one
not above the machine's build), and every line is one that the readers
take: `KIND VERSION BUILD ROLE NAME`, plain ASCII with CR LF line ends, a
name of letters, digits, blanks, commas and dots.

usage: windows_names.py WINDOWS_NAMES"""
import re
import sys

from support.failures import Failures

# (version, build, role, name): the builds of Microsoft's release pages.
BUILDS = [
    ("10.0", 22000, "WKS", "Windows 11 21H2"),
    ("10.0", 22621, "WKS", "Windows 11 22H2"),
    ("10.0", 22631, "WKS", "Windows 11 23H2"),
    ("10.0", 26100, "WKS", "Windows 11 24H2"),
    ("10.0", 26200, "WKS", "Windows 11 25H2"),
    ("10.0", 10240, "WKS", "Windows 10 1507"),
    ("10.0", 10586, "WKS", "Windows 10 1511"),
    ("10.0", 14393, "WKS", "Windows 10 1607"),
    ("10.0", 15063, "WKS", "Windows 10 1703"),
    ("10.0", 16299, "WKS", "Windows 10 1709"),
    ("10.0", 17134, "WKS", "Windows 10 1803"),
    ("10.0", 17763, "WKS", "Windows 10 1809"),
    ("10.0", 18362, "WKS", "Windows 10 1903"),
    ("10.0", 18363, "WKS", "Windows 10 1909"),
    ("10.0", 19041, "WKS", "Windows 10 2004"),
    ("10.0", 19042, "WKS", "Windows 10 20H2"),
    ("10.0", 19043, "WKS", "Windows 10 21H1"),
    ("10.0", 19044, "WKS", "Windows 10 21H2"),
    ("10.0", 19045, "WKS", "Windows 10 22H2"),
    ("10.0", 14393, "SVR", "Windows Server 2016"),
    ("10.0", 17763, "SVR", "Windows Server 2019"),
    ("10.0", 20348, "SVR", "Windows Server 2022"),
    ("10.0", 26100, "SVR", "Windows Server 2025"),
    ("10.0", 18362, "SVR", "Windows Server, version 1903"),
    ("10.0", 18363, "SVR", "Windows Server, version 1909"),
    ("10.0", 19041, "SVR", "Windows Server, version 2004"),
    ("10.0", 19042, "SVR", "Windows Server, version 20H2"),
    ("10.0", 25398, "SVR", "Windows Server, version 23H2"),
    ("6.3", 9600, "WKS", "Windows 8.1"),
    ("6.3", 9600, "SVR", "Windows Server 2012 R2"),
    ("6.2", 9200, "WKS", "Windows 8"),
    ("6.2", 9200, "SVR", "Windows Server 2012"),
    ("6.1", 7601, "WKS", "Windows 7 SP1"),
    ("6.1", 7600, "WKS", "Windows 7"),
    ("6.1", 7601, "SVR", "Windows Server 2008 R2 SP1"),
    ("6.1", 7600, "SVR", "Windows Server 2008 R2"),
    ("6.0", 6002, "WKS", "Windows Vista SP2"),
    ("6.0", 6001, "WKS", "Windows Vista SP1"),
    ("6.0", 6000, "WKS", "Windows Vista"),
    ("6.0", 6002, "SVR", "Windows Server 2008 SP2"),
    ("5.2", 3790, "WKS", "Windows XP Professional x64"),
    ("5.2", 3790, "SVR", "Windows Server 2003"),
    ("5.1", 2600, "WKS", "Windows XP"),
    ("5.0", 2195, "WKS", "Windows 2000"),
    ("4.0", 1381, "WKS", "Windows NT 4.0"),
]
# (version, role, first build, name): a build that no line names is shown
# by its family, never by a guess; Windows 11 starts at 22000.
FAMILIES = [
    ("10.0", "WKS", 0, "Windows 10"),
    ("10.0", "WKS", 22000, "Windows 11"),
    ("10.0", "SVR", 0, "Windows Server"),
]
LINE = re.compile(r"(build|from) (\d+\.\d+) (\d+) (WKS|SVR) ([A-Za-z0-9 ,.]+)")


def read_lines(data, fail):
    """The file's lines as (kind, version, build, role, name), each line that
    no reader takes named as a failure."""
    fail.check(data.endswith(b"\r\n"), "the file does not end with CR LF")
    text = data.decode("ascii", "replace")
    fail.check("\ufffd" not in text, "the file holds bytes that are not ASCII")
    lines = text.split("\r\n")[:-1]
    entries = []
    for number, line in enumerate(lines, 1):
        if "\n" in line or "\r" in line:
            fail.add(f"line {number} does not end with CR LF: {line!r}")
        elif line.startswith("#"):
            continue
        elif match := LINE.fullmatch(line):
            kind, version, build, role, name = match.groups()
            fail.check(
                name == name.strip() and "  " not in name, f"line {number}: blanks in {name!r}"
            )
            entries.append((kind, version, int(build), role, name))
        else:
            fail.add(
                f"line {number} is not KIND VERSION BUILD ROLE NAME as the readers take it: {line!r}"
            )
    return entries


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    fail = Failures()
    with open(sys.argv[1], "rb") as names:
        entries = read_lines(names.read(), fail)
    builds = {}
    for kind, version, build, role, name in entries:
        if kind == "build":
            key = (version, build, role)
            fail.check(
                key not in builds,
                f"{version}.{build} {role} is named twice: {builds.get(key)!r}, {name!r}",
            )
            builds.setdefault(key, name)
    for version, build, role, name in BUILDS:
        got = builds.get((version, build, role))
        fail.check(got == name, f"{version}.{build} {role} is named {got!r}, not {name!r}")
    families = [
        (version, role, build, name)
        for kind, version, build, role, name in entries
        if kind == "from"
    ]
    fail.check(families == FAMILIES, f"the family lines are {families}, not {FAMILIES}")
    for version, role in {(v, r) for v, r, _, _ in families}:
        starts = [build for v, r, build, _ in families if (v, r) == (version, role)]
        fail.check(
            starts == sorted(set(starts)) and starts[0] == 0,
            f"the family lines of {version} {role} start at {starts}: from 0 up, in order, each once",
        )
    return fail.report(
        passed=f"{len(builds)} builds and {len(families)} families as Microsoft names them"
    )


if __name__ == "__main__":
    sys.exit(main())
