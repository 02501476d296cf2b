#!/usr/bin/python3
"""The registry that set-platform.sh writes for a platform, read from the
.reg file it hands regedit, over a stand-in Wine loader: the build number
goes into both registry views of a 64-bit Windows (a 32-bit program such as
the shipped exe reads Wow6432Node's), into the one view of a 32-bit Windows;
the product type and each program's old version where the platform names
them; and a platform that names none clears what an earlier one set.

usage: platform_registry_test.py"""
import pathlib
import sys
import tempfile

from support.failures import Failures
from support.stand_ins import TracedFolder, write_script

SCRIPTS = pathlib.Path(__file__).resolve().parents[2] / "scripts"

# Notes its arguments; every settings call succeeds.
LOADER = """#!/usr/bin/env bash
echo "$*" >>"$TRACE"
"""

CLEARED = [
    "[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\oskavel.exe]",
    '"Version"=-',
    "",
    "[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\version_probe.exe]",
    '"Version"=-',
]


def build_keys(view, build):
    return [
        "",
        f"[HKEY_LOCAL_MACHINE\\{view}\\Microsoft\\Windows NT\\CurrentVersion]",
        f'"CurrentBuildNumber"="{build}"',
        f'"CurrentBuild"="{build}"',
    ]


def product_type(word):
    return [
        "",
        "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\ProductOptions]",
        f'"ProductType"="{word}"',
    ]


# (platform, build, prefix width, the .reg file's lines after REGEDIT4 and a blank line)
CASES = [
    ("win10", "win64", 64, CLEARED),
    (
        "win11",
        "win64",
        64,
        CLEARED
        + build_keys("Software", 22631)
        + build_keys("Software\\Wow6432Node", 22631)
        + product_type("WinNT"),
    ),
    (
        "server2022-dc",
        "win32",
        64,
        CLEARED
        + build_keys("Software", 20348)
        + build_keys("Software\\Wow6432Node", 20348)
        + product_type("LanmanNT"),
    ),
    (
        "app-winxp",
        "win32",
        64,
        [
            "[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\oskavel.exe]",
            '"Version"="winxp"',
            "",
            "[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\version_probe.exe]",
            '"Version"="winxp"',
        ],
    ),
    ("win10-x86", "win32", 32, CLEARED + build_keys("Software", 19045) + product_type("WinNT")),
]


def main():
    failures = Failures()
    with tempfile.TemporaryDirectory() as name:
        folder = TracedFolder(pathlib.Path(name))
        loader = write_script(folder.folder / "wine64", LOADER)
        for platform, build, width, lines in CASES:
            prefix = folder.folder / f"prefix-{platform}"
            prefix.mkdir()
            if width == 32:
                (prefix / "system.reg").write_text("WINE REGISTRY Version 2\n#arch=win32\n")
            done = folder.run(
                [str(SCRIPTS / "set-platform.sh"), "apply", str(prefix), build, platform],
                {"OSKAVEL_WINE64": str(loader), "TRACE": str(folder.trace)},
            )
            calls = folder.calls()
            if done.returncode != 0:
                failures.add(f"{platform}: apply ended with {done.returncode}:\n{done.stderr}")
                continue
            reg = prefix / "oskavel-platform.reg"
            if not any(call.startswith("regedit /s ") for call in calls):
                failures.add(f"{platform}: regedit was not called; calls {calls}")
            expected = "\r\n".join(["REGEDIT4", "", *lines]) + "\r\n"
            got = reg.read_bytes().decode() if reg.exists() else None
            if got != expected:
                failures.add(
                    f"{platform}: the registry file differs\n--- got\n{got}--- expected\n{expected}"
                )
    return failures.report(checked=len(CASES))


if __name__ == "__main__":
    sys.exit(main())
