#!/usr/bin/python3
"""The recipe files for the places where admins run the program, each run
as it ships by Wine's cmd.exe:

- from a folder with blanks and parentheses in its path, with the current
  folder C:\\Windows\\System32 as a logon script has it, once with the exe
  beside the batch file and once without it;
- what the line cannot tell: the Server Core and patch-level recipes against
  registry values written into the prefix for the run and removed after it
  (no other test reads them), and against a prefix without them, from the
  64-bit cmd.exe and, where this machine runs 32-bit programs, the 32-bit
  one, which sees the other registry view unless the recipe asks for this;
- the inventory across machines (inventory_recipes.py).

usage: admin_recipes.py --bin DIR --prefix PREFIX --bits 32|64 --sim SIM PLATFORM"""
import pathlib
import re
import shutil
import subprocess
import sys

import platforms
import wine_env
from inventory_recipes import check_inventory
from recipe_files import copy_recipes, recipe_names
from recipes import RECIPES

ADMIN_RECIPES = [
    "in-a-batch-file",
    "inventory",
    "oskavel-line",
    "patch-level",
    "server-core",
]
TOOLS = r"C:\Program Files (x86)\Oskavel tools"
CMD64 = r"C:\windows\system32\cmd.exe"
CMD32 = r"C:\windows\syswow64\cmd.exe"
SERVER_LEVELS = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\Server\ServerLevels"
CURRENT_VERSION = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion"

# ServerLevels values (all REG_DWORD 1), the InstallationType (None: no
# such value), the answer and the exit status. ServerLevels, where it
# answers, comes first; a type the recipe does not know is no answer.
SERVER_CASES = [
    ([], None, "unknown", 2),
    ([], "Client", "not a server of 2012 or later", 0),
    ([], "Server Core", "Server Core", 0),
    ([], "Server", "Server with a desktop", 0),
    ([], "Nano Server", "Nano Server", 0),
    ([], "Server Core & echo INJECTED", "unknown", 2),
    (["ServerCore"], None, "Server Core", 0),
    (["ServerCore"], "Server", "Server Core", 0),
    (["ServerCore", "Server-Gui-Mgmt"], None, "Server Core", 0),
    (
        ["ServerCore", "Server-Gui-Mgmt", "Server-Gui-Shell"],
        "Server Core",
        "Server with a desktop",
        0,
    ),
    (["NanoServer"], None, "Nano Server", 0),
]
# CurrentVersion values and what follows the line's version. Without a
# line (no oskavel.exe) the recipe shows "unknown" whatever they are. A
# name that is not letters and digits is not shown: none of it may reach
# the command line.
PATCH_CASES = [
    ({}, " (no version name; no patch level)"),
    ({"UBR": 2605, "DisplayVersion": "24H2", "ReleaseId": "2009"}, ".2605 (24H2)"),
    ({"UBR": 107, "ReleaseId": "1809"}, ".107 (1809)"),
    ({"DisplayVersion": "22H2"}, " (22H2; no patch level)"),
    ({"UBR": 5, "DisplayVersion": "24H2 & echo INJECTED"}, ".5 (no version name)"),
]
PATCH_VALUES = ["UBR", "DisplayVersion", "ReleaseId", "InstallationType"]
# What an earlier part of a logon script may have left set: a real line's
# words in the variables that the recipes read.
STALE = ["__VER.MAJOR=10", "__SP=SP", "__UITYPE=F", "__PURPOSE=WKS"]


def admin_recipes():
    """The names of the recipes an admin deploys, and the summary-line
    recipe that the in-a-batch-file case compares with, as the folder has them."""
    return [name for name in recipe_names() if name not in RECIPES or name == "summary-line"]


def write_bat(path, text):
    path.write_bytes(text.replace("\n", "\r\n").encode("ascii"))


def unix_path(prefix, windows):
    """The prefix's file for a C: path."""
    return pathlib.Path(prefix) / "drive_c" / windows[3:].replace("\\", "/")


def answer(output):
    return output.decode("latin-1")  # the batch files print ASCII; nothing is lost


def cmd_in_system32(prefix, cmd, bat, *args):
    """Runs a batch file of the tools folder as a logon script meets it: the
    current folder C:\\Windows\\System32. `call` keeps the quotes of its path
    whole when cmd /c takes it."""
    return wine_env.run(
        prefix,
        [cmd, "/c", "call", f"{TOOLS}\\{bat}", *args],
        cwd=str(unix_path(prefix, r"C:\windows\system32")),
    )


def check_beside_and_missing(fail, options, tools):
    """The line read from the exe beside the batch file; without it, the
    recipe's own no and status 1, and nothing else on standard output, also
    when an earlier part of the logon script left the variables set."""
    exe = tools / "oskavel.exe"
    expected = {
        True: {
            "summary-line": (0, "Summary line: yes\r\n"),
            "in-a-batch-file": (0, "Windows 10 or later\r\n"),
        },
        False: {
            "summary-line": (1, "Summary line: no, no oskavel.exe found\r\n"),
            "in-a-batch-file": (1, ""),
        },
    }
    for beside, answers in expected.items():
        if beside:
            shutil.copy(pathlib.Path(options.bin) / "oskavel.exe", exe)
        else:
            exe.unlink(missing_ok=True)
        for name, (status, shown) in answers.items():
            wrapper = tools / f"after_{name}.bat"
            # Beside the exe nothing left over may stand in for the line it prints.
            left = [] if beside else STALE
            write_bat(
                wrapper,
                "@echo off\n"
                + "".join(f"set {variable}\n" for variable in left)
                + f'call "{TOOLS}\\{name}.cmd"\nexit /b %ERRORLEVEL%\n',
            )
            got_status, output = cmd_in_system32(options.prefix, CMD64, wrapper.name)
            fail.check(
                (got_status, answer(output)) == (status, shown),
                f"{name}, exe {'beside' if beside else 'missing'}: status {got_status}, printed "
                f"{answer(output)!r}; expected {status} and {shown!r}",
            )
        print(f"exe {'beside the batch file' if beside else 'missing'}: checked")
    shutil.copy(pathlib.Path(options.bin) / "oskavel.exe", exe)


# A reg.bat (and reg.cmd) in the current folder, which a recipe that
# started reg by its bare name would run with the admin's rights: they
# leave a mark and print a false answer.
PLANTED = "planted"
PLANT = '@echo off\necho ServerCore    REG_DWORD    0x1\necho PLANTED\necho ran> "%~dp0ran.txt"\n'


def dword(key, value, number):
    return f'reg add "{key}" /v {value} /t REG_DWORD /d {number} /f /reg:64 >nul'


def string(key, value, text):
    return f'reg add "{key}" /v {value} /t REG_SZ /d "{text}" /f /reg:64 >nul'


def removals():
    return [f'reg delete "{SERVER_LEVELS}" /f /reg:64 >nul 2>&1'] + [
        f'reg delete "{CURRENT_VERSION}" /v {value} /f /reg:64 >nul 2>&1' for value in PATCH_VALUES
    ]


def undo(setup):
    """The lines that remove what the lines SETUP wrote: each reg.exe start
    takes a second under Wine, so a case removes its own values only (the
    script removes all of them once, before the first)."""
    return [
        re.sub(r" /t .*", " /f /reg:64 >nul 2>&1", line.replace("reg add", "reg delete", 1))
        for line in setup
    ]


def patch_setup(values):
    return [
        dword(CURRENT_VERSION, key, value)
        if isinstance(value, int)
        else string(CURRENT_VERSION, key, value)
        for key, value in values.items()
    ]


def run_registry_cases(fail, options, tools, cases):
    """Runs every case in one cmd.exe: each writes its values, runs its
    recipe in the given cmd.exe by cmd /c (Wine's `call` of a batch file
    ends with 1 for any status but 0), shows its status after a mark and
    removes the values again, so that no case sees another's. A case is
    (label, cmd.exe, recipe, registry lines, current folder, expected
    output, expected status)."""
    lines = ["@echo off", *removals()]
    for index, (_, cmd, recipe, setup, folder, _, _) in enumerate(cases):
        # The values are written and removed from C:\Windows\System32,
        # where the test's own bare reg finds reg.exe.
        lines += [
            r"cd /d C:\windows\system32",
            *setup,
            f'cd /d "{folder}"',
            f"echo ##run {index}",
            f'"{cmd}" /c ""{TOOLS}\\{recipe}.cmd""',
            "echo ##status %ERRORLEVEL%",
            r"cd /d C:\windows\system32",
            *undo(setup),
        ]
    script = tools / "registry_cases.bat"
    write_bat(script, "\n".join(lines + ["exit /b 0"]) + "\n")
    status, output = wine_env.run(options.prefix, [CMD64, "/c", script.name], cwd=str(tools))
    runs, printed = [], []
    for line in answer(output).split("\r\n"):
        if line.startswith("##run "):
            printed = []
        elif line.startswith("##status "):
            runs.append((int(line.split()[1]), "".join(f"{p}\r\n" for p in printed)))
        else:
            printed.append(line)
    fail.check(
        status == 0 and len(runs) == len(cases),
        f"the registry cases' cmd.exe ended with {status} after {len(runs)} of {len(cases)} cases",
    )
    for (label, cmd, recipe, _, _, shown, code), (got_status, got) in zip(cases, runs):
        fail.check(
            (got_status, got) == (code, shown),
            f"{recipe} in {cmd}, {label}: status {got_status}, printed {got!r}; "
            f"expected {code} and {shown!r}",
        )
    planted = tools / PLANTED / "ran.txt"
    fail.check(not planted.exists(), "a recipe ran the reg.bat of its current folder")


def registry_cases(options, commands, version):
    system32 = r"C:\windows\system32"
    plant = f"{TOOLS}\\{PLANTED}"
    cases = []
    for cmd in commands:
        for levels, kind, shown, code in SERVER_CASES:
            # The 32-bit cmd.exe differs only in the registry view it asks
            # for: one InstallationType read through it is enough. The
            # recipe runs no exe, so the 64-bit tier alone reads the rest.
            if (cmd == CMD32 or options.bits == 32) and kind not in (None, "Server Core"):
                continue
            setup = [dword(SERVER_LEVELS, value, 1) for value in levels]
            if kind is not None:
                setup.append(string(CURRENT_VERSION, "InstallationType", kind))
            label = f"{levels}, InstallationType {kind!r}"
            cases.append(
                (label, cmd, "server-core", setup, system32, f"Installation: {shown}\r\n", code)
            )
        for values, shown in PATCH_CASES:
            expected = f"Version: {version}{shown}\r\n"
            cases.append(
                (str(values), cmd, "patch-level", patch_setup(values), system32, expected, 0)
            )
    # From a current folder that holds a reg.bat: the registry's answers
    # all the same, and the planted file never runs.
    cases.append(
        (
            "reg.bat in the current folder",
            CMD64,
            "server-core",
            [],
            plant,
            "Installation: unknown\r\n",
            2,
        )
    )
    values, shown = PATCH_CASES[1]
    cases.append(
        (
            "reg.bat in the current folder",
            CMD64,
            "patch-level",
            patch_setup(values),
            plant,
            f"Version: {version}{shown}\r\n",
            0,
        )
    )
    return cases


def check_registry_recipes(fail, options, tools, commands, version):
    plant = tools / PLANTED
    plant.mkdir(exist_ok=True)
    for name in ("reg.bat", "reg.cmd"):
        write_bat(plant / name, PLANT)
    cases = registry_cases(options, commands, version)
    # Without oskavel.exe the version is unknown, and so is what the patch
    # level and the name would add to it: `Version: unknown`, status 2.
    exe = tools / "oskavel.exe"
    run_registry_cases(fail, options, tools, cases)
    exe.unlink()
    try:
        run_registry_cases(
            fail,
            options,
            tools,
            [
                (
                    f"{values} without oskavel.exe",
                    CMD64,
                    "patch-level",
                    patch_setup(values),
                    r"C:\windows\system32",
                    "Version: unknown\r\n",
                    2,
                )
                for values, _ in PATCH_CASES
            ],
        )
    finally:
        shutil.copy(pathlib.Path(options.bin) / "oskavel.exe", exe)
    print(
        f"registry recipes in {', '.join(commands)}: {len(cases) + len(PATCH_CASES)} cases checked"
    )


def runs_32bit(prefix):
    """Whether this machine runs the prefix's 32-bit cmd.exe: Wine's 32-bit
    part installed and the kernel running 32-bit programs natively."""
    natively = subprocess.run(
        [str(wine_env.SCRIPTS / "runs-32bit-natively.sh")], capture_output=True
    )
    return natively.returncode == 0 and unix_path(prefix, CMD32).exists()


def main():
    parser = wine_env.argument_parser()
    parser.add_argument("--sim", required=True)
    parser.add_argument("platform")
    options = parser.parse_args()
    wine_env.require_bits(options.bits)
    platforms.require_runnable([options.platform])
    fail = wine_env.Failures()
    found = admin_recipes()
    if not fail.check(
        sorted(found) == sorted(ADMIN_RECIPES + ["summary-line"]),
        f"the admin recipes are {sorted(found)}, not {ADMIN_RECIPES}",
    ):
        return fail.report()
    platforms.apply(options.prefix, options.bits, options.platform)
    tools = unix_path(options.prefix, TOOLS)
    shutil.rmtree(tools, ignore_errors=True)
    tools.mkdir(parents=True)
    copy_recipes(found, tools)
    status, line = wine_env.run(
        options.prefix, [str(pathlib.Path(options.bin) / "oskavel.exe"), "/batch"]
    )
    words = line.decode("latin-1").split()
    if not fail.check(
        status == 0 and len(words) == 12, f"the program's line: status {status}, {line!r}"
    ):
        return fail.report()
    try:
        check_beside_and_missing(fail, options, tools)
        commands = [CMD64] + ([CMD32] if runs_32bit(options.prefix) else [])
        if CMD32 not in commands:
            print("the 32-bit cmd.exe is not run: this machine runs no 32-bit programs natively")
        check_registry_recipes(fail, options, tools, commands, ".".join(words[3:6]))
        options.own_line = words
        options.cmd = CMD64
        options.tools_windows = TOOLS
        options.system32 = unix_path(options.prefix, r"C:\windows\system32")
        check_inventory(fail, options, tools)
    finally:
        # The values go even when a case failed half-way.
        cleanup = tools / "cleanup.bat"
        write_bat(cleanup, "@echo off\n" + "\n".join(removals()) + "\nexit /b 0\n")
        cmd_in_system32(options.prefix, CMD64, cleanup.name)
        shutil.rmtree(tools, ignore_errors=True)
    return fail.report()


if __name__ == "__main__":
    sys.exit(main())
