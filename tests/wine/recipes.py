#!/usr/bin/python3
"""The batch recipes that read the line, each file run as it ships by
Wine's cmd.exe against the real exe, on platforms where the answers differ,
and the Windows name that the line reader gives there.
What each must print on each platform is written out in the table below,
not worked out again from the rules the recipes hold; the table is also the
one list of the platforms the recipes run on, for each tier.

usage: recipes.py --bin DIR --prefix PREFIX --bits 32|64 --tier TIER
  TIER: wine64 (the 64-bit exe), emulated32 (the 32-bit exe on 64-bit
  Windows), windows32 (the 32-bit exe on a 32-bit Windows)"""
import pathlib
import sys

import platforms
import wine_env
from recipe_files import copy_recipes, recipe_names

RECIPES = ["64-bit", "role", "summary-line", "vista", "windows-11"]
# A batch file of an admin's own beside the recipes, which shows the name.
SHOW_NAME = "windows-name"
SHOW_NAME_TEXT = (
    '@echo off\r\ncall "%~dp0oskavel-line.cmd"\r\necho Windows name: %__WINDOWS_NAME%\r\n'
)
# Wine's own Windows 10, whose build is its own choice.
WIN10 = "Windows 10 1903"
# The one line reader that every recipe calls, shipped beside them.
READER = "oskavel-line"
TIER_BITS = {"wine64": 64, "emulated32": 32, "windows32": 32}

# Every number a recipe compares is met below, at and above its boundary:
# Windows 11's first build, 22000 (win10-22h2 19045, win11-21h2 22000,
# win11 22631), only for a workstation (server2025 is at 26100); Vista's
# major version, 6 (winxp64 and app-winxp 5, vista 6.0, win7 6.1, win10 10).
# Later Windows 11 builds answer as win11 does; the reader's names for them
# are held to the list by the recipe cases. The emulated 32-bit runs take
# seconds each, and what they add is the shipped 32-bit exe and its own
# registry view, not the recipes' numbers: that tier runs the build 22000,
# a domain controller, and an application's XP compatibility, which the
# 64-bit exe does not take; the same recipe files meet the other platforms
# on the 64-bit tier.
#
# platform: (tiers, Windows 11 or later, role, Vista or later, 64-bit
# Windows, the reader's Windows name)
E64 = ("wine64", "emulated32")
ANSWERS = {
    "win11-21h2": (E64, "yes", "workstation", "yes", "yes", "Windows 11 21H2"),
    "win11": (("wine64",), "yes", "workstation", "yes", "yes", "Windows 11 23H2"),
    "win10-22h2": (("wine64",), "no", "workstation", "yes", "yes", "Windows 10 22H2"),
    "win10": (("wine64",), "no", "workstation", "yes", "yes", WIN10),
    "win7": (("wine64",), "no", "workstation", "yes", "yes", "Windows 7 SP1"),
    "vista": (("wine64",), "no", "workstation", "yes", "yes", "Windows Vista SP2"),
    "winxp64": (("wine64",), "no", "workstation", "no", "yes", "Windows XP Professional x64"),
    "server2025": (("wine64",), "no", "server", "yes", "yes", "Windows Server 2025"),
    "server2022-dc": (E64, "no", "domain controller", "yes", "yes", "Windows Server 2022"),
    "app-winxp": (("emulated32",), "no", "workstation", "no", "yes", "Windows XP"),
    "winxp": (("windows32",), "no", "workstation", "no", "no", "Windows XP"),
    "win10-x86": (("windows32",), "no", "workstation", "yes", "no", "Windows 10 22H2"),
}


def recipes():
    """The names of the recipes that read the line alone, as the folder has them."""
    return [name for name in recipe_names() if name in RECIPES]


def answer_status(answer):
    """The exit status that goes with a recipe's answer: 0 for yes (and for
    a role), 1 for no, 2 for unknown."""
    return {"no": 1, "unknown": 2}.get(answer.rpartition(": ")[2], 0)


def tier_platforms(tier):
    return [name for name, (tiers, *_) in ANSWERS.items() if tier in tiers]


def expected_lines(platform):
    _, windows_11, role, vista, wide, name = ANSWERS[platform]
    return {
        SHOW_NAME: f"Windows name: {name}",
        "64-bit": f"64-bit Windows: {wide}",
        "role": f"Role: {role}",
        "summary-line": "Summary line: yes",
        "vista": f"Vista or later: {vista}",
        "windows-11": f"Windows 11 or later: {windows_11}",
    }


def main():
    parser = wine_env.argument_parser()
    parser.add_argument("--tier", choices=sorted(TIER_BITS), required=True)
    options = parser.parse_args()
    if TIER_BITS[options.tier] != options.bits:
        parser.error(f"the {options.tier} tier runs the {TIER_BITS[options.tier]}-bit exe")
    names = tier_platforms(options.tier)
    platforms.require_runnable(names)
    wine_env.require_bits(options.bits)
    bindir = pathlib.Path(options.bin).resolve()  # the runs' working folder too
    found = recipes()
    fail = wine_env.Failures()
    fail.check(sorted(found) == RECIPES, f"the recipes are {sorted(found)}, not {RECIPES}")
    # The recipes, copied beside the exe as they ship, find it by their own folder.
    copy_recipes(found + [READER], bindir)
    (bindir / f"{SHOW_NAME}.cmd").write_bytes(SHOW_NAME_TEXT.encode("ascii"))
    files = {name: wine_env.windows_path(bindir / f"{name}.cmd") for name in found + [SHOW_NAME]}
    for platform in names:
        platforms.apply(options.prefix, options.bits, platform)
        results = wine_env.run_at_once(
            options.prefix, [["cmd", "/c", bat] for bat in files.values()], cwd=str(bindir)
        )
        expected = expected_lines(platform)
        printed = []
        for name, (status, output) in zip(files, results):
            got = output.decode("latin-1").strip()
            printed.append(got)
            fail.check(
                status == (0 if name == SHOW_NAME else answer_status(expected[name]))
                and got == expected[name],
                f"{platform} {name}: status {status}, printed {got!r}, expected {expected[name]!r}",
            )
        print(f"{platform}: {'; '.join(printed)}")
    return fail.report()


if __name__ == "__main__":
    sys.exit(main())
