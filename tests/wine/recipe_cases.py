#!/usr/bin/python3
"""Every recipe that reads the line, as it ships, started where admins start
it: from C:\\Windows\\System32, with the exe beside the recipes, one folder
above them (the download's own layout) or on the PATH alone, and with a
stand-in exe for each way of giving no summary line. line_replay.exe, copied
as oskavel.exe, prints each case's bytes with its exit status; what each
recipe must print and end with is written out in the table below, not
worked out again from the rules the recipes hold. The inventory recipe
meets the thirteen-word line, dates with quotes, no exe (a NONE row with
its reason), names in the share that others took first, and a second run
of its own machine at the same moment. Recipes folders whose path holds
% ^ ! & ( ) either work or are refused, and the line reader's registry
values and Windows name are shown by a batch file of an admin's own.

One cmd.exe runs every case of the table, one recipe after the other, each
in a cmd /c of its own (Wine's `call` of a batch file does not pass on its
exit status), so that the table costs one Wine start.

usage: recipe_cases.py --bin DIR --prefix PREFIX --bits 64 [--recipes FOLDER]
  FOLDER: the recipes to run instead of the source's (to see what other
  copies of them answer; the check then fails where they differ)"""
import pathlib
import shutil
import sys

import wine_env
from recipe_files import FOLDER as RECIPES_FOLDER, copy_recipes, recipe_names

WINDOWS_11 = b"WKS AMD64 NT 10 0 26100 SP 0 0 PRO _ F\r\n"
READER = "oskavel-line"
# The folder names that admins' paths have: blanks and parentheses.
TOOLS = "Oskavel tools (x86)"
# Cases whose recipes folder has a name of its own: the name, and whether
# the recipes refuse it (call would read its % or ^ again; Wine's cmd.exe
# reads a % again already in %~dp0). Their driver starts each recipe from
# its own folder, where no command line of the test's has to hold the path.
FOLDERS = {
    "folder p%OS%q": ("p%OS%q", True),
    "folder p%%q": ("p%%q", True),
    "folder a^b": ("a^b", True),
    "folder a!b&c(d)e": ("a!b&c(d)e", False),
}

# case: (where the exe and the recipes are, the bytes the exe prints, its
# exit status). Layouts: "beside" the exe in the recipes' folder; "zip" the
# exe in the folder above the recipes; "path" the exe in a folder of its
# own on the PATH; "none" no exe anywhere; "alone" the recipe beside the
# exe without oskavel-line.cmd.
CASES = {
    "exe beside": ("beside", WINDOWS_11, 0),
    "zip layout": ("zip", WINDOWS_11, 0),
    "PATH only": ("path", WINDOWS_11, 0),
    "no exe": ("none", None, None),
    "no reader": ("alone", WINDOWS_11, 0),
    "no output": ("beside", b"", 0),
    "stop, status 1": (
        "beside",
        b"Windows NTDLL library is not present - error 1114, 0x0000045A.\r\n",
        1,
    ),
    "usage line": ("beside", b"\r\nUsage: oskavel.exe [/batch | /help]\r\n", 0),
    "thirteen words": ("beside", b"WKS Not recognized NT 10 0 19045 SP 0 0 PRO _ F\r\n", 0),
    "line, status 1": ("beside", WINDOWS_11, 1),
    "no line end": ("beside", WINDOWS_11[:-2], 0),
    "letters for numbers": ("beside", b"WKS AMD64 NT 1O 0 26100 SP 0 0 PRO _ F\r\n", 0),
    "two lines": ("beside", WINDOWS_11 + WINDOWS_11, 0),
    "7th word not SP": ("beside", b"WKS AMD64 NT 10 0 26100 XP 0 0 PRO _ F\r\n", 0),
    "eleven words": ("beside", b"WKS AMD64 NT 10 0 26100 SP 0 0 PRO _\r\n", 0),
    "fourteen words": ("beside", b"WKS Not recognized NT 10 0 19045 SP 0 0 PRO _ F X\r\n", 0),
    "ampersand in a word": (
        "beside",
        b"WKS AMD64 NT 10 0 26100 SP 0 0 PRO _ F&echo.INJECTED\r\n",
        0,
    ),
    "quote in a word": ("beside", b'WKS AMD64 NT 10 0 26100 SP 0 0 PRO _ "\r\n', 0),
    "UNK on build 26100": ("beside", b"UNK AMD64 NT 10 0 26100 SP 0 0 UNK UNK UNK\r\n", 0),
    "Itanium": ("beside", b"SVR ia64 NT 5 2 3790 SP 2 0 SVR_ENT _ F\r\n", 0),
    "32-bit Windows 10": ("beside", b"WKS x86 NT 10 0 19045 SP 0 0 PRO _ F\r\n", 0),
    "unknown words": ("beside", b"UNK Unknown NT 10 0 19045 SP 0 0 UNK UNK UNK\r\n", 0),
    **{case: ("beside", WINDOWS_11, 0) for case in FOLDERS},
}

# What oskavel-line.cmd writes on standard error in each case without a
# summary line (None: nothing).
WHY = {
    "no exe": "no oskavel.exe found",
    "no output": "oskavel.exe printed nothing",
    "stop, status 1": "a stop message",
    "usage line": "the usage line",
    "thirteen words": "13 words",
    "line, status 1": "a stop message",
    "no line end": "its last line has no line end",
    "letters for numbers": "its version words are not numbers",
    "two lines": "2 lines instead of one",
    "7th word not SP": "its 7th word is not SP",
    "eleven words": "fewer than 12 words",
    "fourteen words": "more than 13 words",
    "ampersand in a word": "its words hold other characters than letters, digits and _",
    "quote in a word": "its words hold other characters than letters, digits and _",
}

PATCH = "Version: 10.0.26100 (no version name; no patch level)"
# case: {recipe: (exit status, what it prints)}. Every recipe meets a line,
# no exe, no reader, a stop and thirteen words; each other way of giving
# no summary line, and each other place of the exe, is the reader's to
# tell, and runs the recipe that says what the reader found.
EXPECTED = {
    "exe beside": {
        "windows-11": (0, "Windows 11 or later: yes"),
        "role": (0, "Role: workstation"),
        "64-bit": (0, "64-bit Windows: yes"),
        "vista": (0, "Vista or later: yes"),
        "summary-line": (0, "Summary line: yes"),
        "patch-level": (0, PATCH),
        "in-a-batch-file": (0, "Windows 10 or later"),
    },
    "zip layout": {
        "summary-line": (0, "Summary line: yes"),
    },
    "PATH only": {
        "summary-line": (0, "Summary line: yes"),
    },
    "no exe": {
        "windows-11": (2, "Windows 11 or later: unknown"),
        "role": (2, "Role: unknown"),
        "64-bit": (2, "64-bit Windows: unknown"),
        "vista": (2, "Vista or later: unknown"),
        "summary-line": (1, "Summary line: no, no oskavel.exe found"),
        "patch-level": (2, "Version: unknown"),
        "in-a-batch-file": (1, ""),
    },
    "no reader": {
        "windows-11": (2, "Windows 11 or later: unknown"),
        "role": (2, "Role: unknown"),
        "64-bit": (2, "64-bit Windows: unknown"),
        "vista": (2, "Vista or later: unknown"),
        "summary-line": (1, "Summary line: no, no oskavel-line.cmd beside this file"),
        "patch-level": (2, "Version: unknown"),
        "in-a-batch-file": (1, ""),
    },
    "no output": {
        "summary-line": (1, "Summary line: no, oskavel.exe printed nothing"),
    },
    "stop, status 1": {
        "windows-11": (2, "Windows 11 or later: unknown"),
        "role": (2, "Role: unknown"),
        "64-bit": (2, "64-bit Windows: unknown"),
        "vista": (2, "Vista or later: unknown"),
        "summary-line": (1, "Summary line: no, a stop message"),
        "patch-level": (2, "Version: unknown"),
        "in-a-batch-file": (1, ""),
    },
    "usage line": {
        "summary-line": (1, "Summary line: no, the usage line"),
    },
    "thirteen words": {
        "windows-11": (2, "Windows 11 or later: unknown"),
        "role": (2, "Role: unknown"),
        "64-bit": (2, "64-bit Windows: unknown"),
        "vista": (2, "Vista or later: unknown"),
        "summary-line": (1, "Summary line: no, 13 words"),
        "patch-level": (2, "Version: unknown"),
        "in-a-batch-file": (1, ""),
    },
    "line, status 1": {
        "summary-line": (1, "Summary line: no, a stop message"),
    },
    "no line end": {
        "summary-line": (1, "Summary line: no, its last line has no line end"),
    },
    "letters for numbers": {
        "summary-line": (1, "Summary line: no, its version words are not numbers"),
    },
    "two lines": {
        "summary-line": (1, "Summary line: no, 2 lines instead of one"),
    },
    "7th word not SP": {
        "summary-line": (1, "Summary line: no, its 7th word is not SP"),
    },
    "eleven words": {
        "summary-line": (1, "Summary line: no, fewer than 12 words"),
    },
    "fourteen words": {
        "summary-line": (1, "Summary line: no, more than 13 words"),
    },
    "ampersand in a word": {
        "summary-line": (
            1,
            "Summary line: no, its words hold other characters than letters, digits and _",
        ),
    },
    "quote in a word": {
        "summary-line": (
            1,
            "Summary line: no, its words hold other characters than letters, digits and _",
        ),
    },
    "UNK on build 26100": {
        "windows-11": (2, "Windows 11 or later: unknown"),
        "role": (2, "Role: unknown"),
        "64-bit": (0, "64-bit Windows: yes"),
        "vista": (0, "Vista or later: yes"),
        "summary-line": (0, "Summary line: yes"),
        "patch-level": (0, PATCH),
        "in-a-batch-file": (0, "Windows 10 or later"),
    },
    "Itanium": {
        "windows-11": (1, "Windows 11 or later: no"),
        "role": (0, "Role: server"),
        "64-bit": (0, "64-bit Windows: yes"),
        "vista": (1, "Vista or later: no"),
        "summary-line": (0, "Summary line: yes"),
        "patch-level": (0, "Version: 5.2.3790 (no version name; no patch level)"),
        "in-a-batch-file": (0, ""),
    },
    "32-bit Windows 10": {
        "windows-11": (1, "Windows 11 or later: no"),
        "role": (0, "Role: workstation"),
        "64-bit": (1, "64-bit Windows: no"),
        "vista": (0, "Vista or later: yes"),
        "summary-line": (0, "Summary line: yes"),
        "patch-level": (0, "Version: 10.0.19045 (no version name; no patch level)"),
        "in-a-batch-file": (0, "Windows 10 or later"),
    },
    "unknown words": {
        "windows-11": (1, "Windows 11 or later: no"),
        "role": (2, "Role: unknown"),
        "64-bit": (2, "64-bit Windows: unknown"),
        "vista": (0, "Vista or later: yes"),
        "summary-line": (0, "Summary line: yes"),
        "patch-level": (0, "Version: 10.0.19045 (no version name; no patch level)"),
        "in-a-batch-file": (0, "Windows 10 or later"),
    },
}
REFUSED = {
    "windows-11": (2, "Windows 11 or later: unknown"),
    "role": (2, "Role: unknown"),
    "64-bit": (2, "64-bit Windows: unknown"),
    "vista": (2, "Vista or later: unknown"),
    "summary-line": (2, ""),
    "patch-level": (2, "Version: unknown"),
    "in-a-batch-file": (2, ""),
}
for case, (_, refused) in FOLDERS.items():
    EXPECTED[case] = REFUSED if refused else EXPECTED["exe beside"]
RECIPES = sorted(EXPECTED["exe beside"])


def refusal(recipe):
    """What a recipe says on standard error for a folder it refuses."""
    return f"{recipe}: refused: the path of its folder holds % or ^, which call reads again"


# The inventory's row for a case: (case, the machine's name, its %DATE% as
# its startup script sets it, what the share holds before the run (a name
# and its bytes, FOLDER for a folder holding a file), the row it then holds
# (None: no row written), the exit status).
FOLDER = None
WORDS_ROW = b'"PC-CASE","Sun 12/13/2026",WKS,AMD64,NT,10,0,26100,SP,0,0,PRO,_,F,"","","",""\r\n'


def none_row(date, why):
    return b'"PC-CASE","%s",NONE,"","","","%s"\r\n' % (date.encode(), why.encode())


INVENTORY = [
    ("exe beside", "PC-CASE", 'Sun "12/13/2026"', {}, WORDS_ROW, 0),
    ("thirteen words", "PC-CASE", "Sun 12/13/2026", {}, none_row("Sun 12/13/2026", "13 words"), 2),
    ("stop, status 1", "PC-CASE", '"', {}, none_row("", "a stop message"), 2),
    ("no exe", "PC-CASE", '="-@', {}, none_row("", "no oskavel.exe found"), 2),
    (
        "ampersand in a word",
        "PC-CASE",
        "Sun 12/13/2026",
        {},
        none_row("Sun 12/13/2026", "its words hold other characters than letters, digits and _"),
        2,
    ),
    # Without the reader there is no reason to give: no row at all.
    ("no reader", "PC-CASE", "Sun 12/13/2026", {}, None, 1),
    # Windows allows ^ and & in a computer name.
    ("exe beside", "CAR^X", "Sun 12/13/2026", {}, WORDS_ROW.replace(b"PC-CASE", b"CAR^X"), 0),
    ("exe beside", "AMP&X", "Sun 12/13/2026", {}, WORDS_ROW.replace(b"PC-CASE", b"AMP&X"), 0),
    # Names in the share that another machine made first: the temporary
    # name of earlier versions as a folder (del asked about it forever) and
    # as a file; the machine's own .txt name as a folder, which the row must
    # not be moved into.
    ("exe beside", "PC-CASE", "Sun 12/13/2026", {"PC-CASE.new": FOLDER}, WORDS_ROW, 0),
    ("exe beside", "PC-CASE", "Sun 12/13/2026", {"PC-CASE.new": b"taken\r\n"}, WORDS_ROW, 0),
    ("exe beside", "PC-CASE", "Sun 12/13/2026", {"PC-CASE.txt": FOLDER}, None, 1),
    # A folder that call would read again: refused, nothing written.
    ("folder p%OS%q", "PC-CASE", "Sun 12/13/2026", {}, None, 1),
    ("folder a^b", "PC-CASE", "Sun 12/13/2026", {}, None, 1),
    ("folder a!b&c(d)e", "PC-CASE", "Sun 12/13/2026", {}, WORDS_ROW, 0),
]
DRIVER_TIMEOUT = 600
# Pairs of runs of one machine's inventory started at the same moment.
PAIRS = 10


def lay_out(base, case, names, recipes_from):
    """The case's folders under BASE: returns the folder of its recipes and
    the folder to put on the PATH (or None)."""
    layout, output, status = CASES[case]
    if case in FOLDERS:
        top = base / f"folder{list(FOLDERS).index(case)}" / FOLDERS[case][0]
    else:
        top = base / case.replace(",", "").replace(" ", "-") / TOOLS
    shutil.rmtree(top.parent, ignore_errors=True)
    recipes = top if layout in ("beside", "alone") else top / "recipes"
    recipes.mkdir(parents=True)
    exe_folder = {"beside": top, "alone": top, "zip": top, "path": top / "bin"}.get(layout)
    if exe_folder is not None:
        exe_folder.mkdir(exist_ok=True)
        shutil.copy(base.parent / "line_replay.exe", exe_folder / "oskavel.exe")
        (exe_folder / "replay-output.bin").write_bytes(output)
        (exe_folder / "replay-status.txt").write_text(str(status))
    shipped = [name for name in names if layout != "alone" or name != READER]
    copy_recipes(shipped, recipes, recipes_from)
    return recipes, exe_folder if layout == "path" else None


def recipe_run(recipe, args="", stderr=None, from_its_folder=False):
    """A driver's lines that run a batch file in a cmd.exe of its own and
    show its exit status after a mark. The outer quotes are cmd /c's own.
    From its folder, the folder is the current one and named once, in
    quotes, with each % doubled for the driver."""
    redirect = f' 2>"{wine_env.windows_path(stderr)}"' if stderr else ""
    tail = f" {args}" if args else ""
    if from_its_folder:
        folder = wine_env.windows_path(recipe.parent).replace("%", "%%")
        return [
            f'cd /d "{folder}"',
            f"echo ##run {recipe.stem}",
            f"cmd /c {recipe.name}{tail}{redirect}",
            "echo ##status %ERRORLEVEL%",
            r"cd /d C:\windows\system32",
        ]
    quoted = f'"{wine_env.windows_path(recipe)}"' + tail
    return [
        f"echo ##run {recipe.stem}",
        f'cmd /c "{quoted}"{redirect}',
        "echo ##status %ERRORLEVEL%",
    ]


def with_path(folder, lines):
    if folder is None:
        return lines
    return ["setlocal", f'set "PATH=%PATH%;{wine_env.windows_path(folder)}"', *lines, "endlocal"]


def run_driver(options, base, lines):
    """Runs the lines in one cmd.exe from C:\\Windows\\System32; returns the
    (exit status, what it printed) of each run, in order."""
    driver = base / "driver.cmd"
    text = "\r\n".join(["@echo off", "cd /d C:\\windows\\system32", *lines, "exit /b 0"]) + "\r\n"
    driver.write_bytes(text.encode("latin-1"))
    # Each recipe's cmd.exe takes a second or two under Wine: the table's
    # hundred and more runs take minutes, without any of them hanging.
    status, output = wine_env.run(
        options.prefix, ["cmd", "/c", wine_env.windows_path(driver)], timeout=DRIVER_TIMEOUT
    )
    runs, printed = [], []
    for line in output.decode("latin-1").split("\r\n"):
        if line.startswith("##run "):
            printed = []
        elif line.startswith("##status "):
            runs.append((int(line.split()[1]), "\r\n".join(printed)))
        else:
            printed.append(line)
    return status, runs


def reader_words(path, recipe):
    """The lines of a run's standard error that the reader or the recipe
    wrote themselves."""
    text = path.read_bytes().decode("latin-1") if path.exists() else ""
    return [line for line in text.splitlines() if line.startswith((f"{READER}:", f"{recipe}:"))]


def check_table(fail, options, base, names, recipes_from):
    lines, order = [], []
    for case in CASES:
        folder, on_path = lay_out(base, case, names, recipes_from)
        case_lines = []
        for recipe in EXPECTED[case]:
            stderr = folder.parent / f"{recipe}.stderr"
            stderr.unlink(missing_ok=True)
            case_lines += recipe_run(
                folder / f"{recipe}.cmd", stderr=stderr, from_its_folder=case in FOLDERS
            )
            order.append((case, recipe, stderr))
        lines += with_path(on_path, case_lines)
    status, runs = run_driver(options, base, lines)
    if not fail.check(
        status == 0 and len(runs) == len(order),
        f"the driver ended with {status} after {len(runs)} of {len(order)} runs",
    ):
        return
    got = {}
    for (case, recipe, stderr), (run_status, printed) in zip(order, runs):
        got.setdefault(case, {})[recipe] = (run_status, printed)
        expected = EXPECTED[case][recipe]
        fail.check(
            (run_status, printed) == expected,
            f"{case}, {recipe}: status {run_status}, printed {printed!r}; expected {expected}",
        )
        why = [f"{READER}: no summary line: {WHY[case]}"] if case in WHY else []
        if case in FOLDERS and FOLDERS[case][1]:
            why = [refusal(recipe)]
        said = reader_words(stderr, recipe)
        fail.check(said == why, f"{case}, {recipe}: standard error says {said}, expected {why}")
    print_table(got)


def print_table(got):
    width = max(len(case) for case in got)
    for case, answers in got.items():
        shown = "; ".join(
            f"{recipe} {status} {printed!r}" for recipe, (status, printed) in answers.items()
        )
        print(f"{case:<{width}}  {shown}")


def share_state(share):
    """What a share holds: each file's bytes, FOLDER for a folder, by name
    (a folder's files under NAME/FILE)."""
    return {
        str(path.relative_to(share)): FOLDER if path.is_dir() else path.read_bytes()
        for path in sorted(share.rglob("*"))
    }


def check_inventory(fail, options, base, names, recipes_from):
    """The inventory's row for the thirteen-word line, a stop, no exe and a
    word holding & (NONE and why), with quotes in %DATE%, for computer
    names holding ^ and &, and into shares where another machine took a
    name first; its exit status; and nothing else in the share but what was
    there. Each run ends by itself (a run that hangs, waiting for an answer,
    fails the whole test by its timeout)."""
    share = base / "share"
    lines, order = [], []
    for index, (case, computer, date, planted, _, _) in enumerate(INVENTORY):
        folder, on_path = lay_out(base, case, names, recipes_from)
        case_share = share / str(index)
        case_share.mkdir(parents=True, exist_ok=True)
        for name, content in planted.items():
            if content is FOLDER:
                (case_share / name).mkdir()
                (case_share / name / "kept.txt").write_bytes(b"kept\r\n")
            else:
                (case_share / name).write_bytes(content)
        setup = ["setlocal", f'set "COMPUTERNAME={computer}"', f'set "DATE={date}"']
        run = recipe_run(
            folder / "inventory.cmd",
            f'"{wine_env.windows_path(case_share)}"',
            from_its_folder=case in FOLDERS,
        )
        lines += with_path(on_path, setup + run + ["endlocal"])
        order.append(case_share)
    before = [share_state(case_share) for case_share in order]
    status, runs = run_driver(options, base, lines)
    for (case, computer, date, _, row, code), case_share, held_before, run in zip(
        INVENTORY, order, before, runs
    ):
        expected = dict(held_before)
        if row is not None:
            expected[f"{computer}.txt"] = row
        held = share_state(case_share)
        fail.check(
            run == (code, "") and held == expected,
            f"inventory, {case} as {computer}, date {date!r}, share before {sorted(held_before)}: "
            f"status and output {run}, share {held}; expected {code}, nothing printed and {expected}",
        )
    fail.check(len(runs) == len(INVENTORY), f"the inventory driver gave {len(runs)} runs")
    print(f"inventory: {len(runs)} runs checked")


# The reader's registry values and Windows name as a batch file of an
# admin's own shows them: (label, the line, the CurrentVersion values
# planted for the run, the windows-names.txt beside the reader (None: the
# shipped one; b"": none), what it shows:
# [__PATCH_LEVEL][__VERSION_NAME][__EDITION_ID][__WINDOWS_NAME]).
SHOW = (
    '@echo off\r\ncall "%~dp0oskavel-line.cmd" 2>nul\r\n'
    "echo [%__PATCH_LEVEL%][%__VERSION_NAME%][%__EDITION_ID%][%__WINDOWS_NAME%]\r\nexit /b 0\r\n"
)
HOSTILE_NAMES = (
    b"from 10.0 0 WKS Windows 10\r\nfrom 10.0 22000 WKS Windows 11\r\n"
    b"build 10.0 26100 WKS Windows 11 & echo INJECTED\r\n"
    b'build 10.0 26100 WKS Windows "11" & echo INJECTED\r\n'
)


def line(purpose, build, major="10", minor="0", detail="PRO"):
    return f"{purpose} AMD64 NT {major} {minor} {build} SP 0 0 {detail} _ F\r\n".encode()


LINE_VALUES = [
    # First: planted before the driver starts (no command line of the
    # driver's can hold such a quote), removed by it.
    (
        "values with quotes",
        WINDOWS_11,
        {"DisplayVersion": '24H2"&echo.INJECTED', "EditionID": 'Pro"&echo.INJECTED&"'},
        None,
        "[][][][Windows 11 24H2]",
    ),
    (
        "all three values",
        WINDOWS_11,
        {"UBR": 2605, "DisplayVersion": "24H2", "ReleaseId": "2009", "EditionID": "Professional"},
        None,
        "[2605][24H2][Professional][Windows 11 24H2]",
    ),
    (
        "ReleaseId alone",
        line("WKS", 17763),
        {"ReleaseId": "1809"},
        None,
        "[][1809][][Windows 10 1809]",
    ),
    (
        "values with other signs",
        WINDOWS_11,
        {"UBR": 5, "DisplayVersion": "24H2 & echo INJECTED", "EditionID": "Pro^&echo INJECTED"},
        None,
        "[5][][][Windows 11 24H2]",
    ),
    (
        "no summary line",
        b"WKS AMD64 NT 10 0 26100 SP 0 0 PRO _\r\n",
        {"UBR": 5, "EditionID": "Core"},
        None,
        "[][][][]",
    ),
    ("a newer Windows 11", line("WKS", 27842), {}, None, "[][][][Windows 11, build 27842]"),
    (
        "a Windows 10 build no line names",
        line("WKS", 21000),
        {},
        None,
        "[][][][Windows 10, build 21000]",
    ),
    (
        "a domain controller",
        line("SDC", 20348, detail="SVR_DC"),
        {},
        None,
        "[][][][Windows Server 2022]",
    ),
    (
        "a newer server",
        line("SVR", 26300, detail="SVR_STD"),
        {},
        None,
        "[][][][Windows Server, build 26300]",
    ),
    ("Windows 7 SP1", line("WKS", 7601, "6", "1"), {}, None, "[][][][Windows 7 SP1]"),
    (
        "Home Server",
        line("WHS", 6002, "6", "0", "UNDEF"),
        {},
        None,
        "[][][][Windows 6.0, build 6002]",
    ),
    (
        "product type UNK",
        line("UNK", 26100, detail="UNK"),
        {},
        None,
        "[][][][Windows 10.0, build 26100]",
    ),
    ("no windows-names.txt", WINDOWS_11, {}, b"", "[][][][Windows 10.0, build 26100]"),
    ("names with other signs", WINDOWS_11, {}, HOSTILE_NAMES, "[][][][Windows 11, build 26100]"),
]
CURRENT_VERSION = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion"


def registry_lines(values):
    """Driver lines that write the values, and those that remove them again
    (the prefix holds none of them): a case without values starts no
    reg.exe, which takes a second under Wine."""
    written, removed = [], []
    for name, value in values.items():
        kind = "REG_DWORD" if isinstance(value, int) else "REG_SZ"
        removed.append(f'reg delete "{CURRENT_VERSION}" /v {name} /f /reg:64 >nul 2>&1')
        if '"' in str(value):
            continue
        written.append(
            f'reg add "{CURRENT_VERSION}" /v {name} /t {kind} /d "{value}" /f /reg:64 >nul'
        )
    return written, removed


def check_line_values(fail, options, base, names, recipes_from):
    """Each case's folder holds the reader, the exe printing its line and a
    batch file that shows the four values; the values planted in the
    registry are removed after it. Nothing of a value or a name with other
    signs than its own reaches the command line."""
    lines, order = [], []
    for index, (label, printed, values, names_file, _) in enumerate(LINE_VALUES):
        folder = base / "values" / str(index)
        folder.mkdir(parents=True)
        shutil.copy(base.parent / "line_replay.exe", folder / "oskavel.exe")
        (folder / "replay-output.bin").write_bytes(printed)
        (folder / "replay-status.txt").write_text("0")
        copy_recipes([READER], folder, recipes_from)
        if names_file == b"":
            (folder / "windows-names.txt").unlink()
        elif names_file is not None:
            (folder / "windows-names.txt").write_bytes(names_file)
        (folder / "show.cmd").write_bytes(SHOW.encode("ascii"))
        written, removed = registry_lines(values)
        lines += written + recipe_run(folder / "show.cmd") + removed
        order.append(label)
    for name, value in LINE_VALUES[0][2].items():
        add = ["reg", "add", CURRENT_VERSION, "/v", name, "/t", "REG_SZ", "/d", value, "/f"]
        wine_env.run(options.prefix, add + ["/reg:64"])
    status, runs = run_driver(options, base, lines)
    fail.check(
        status == 0 and len(runs) == len(order),
        f"the values' driver ended with {status} after {len(runs)} of {len(order)} runs",
    )
    for (label, _, values, _, expected), (run_status, shown) in zip(LINE_VALUES, runs):
        fail.check(
            (run_status, shown) == (0, expected),
            f"{label}, values {values}: status {run_status}, shown {shown!r}; expected {expected!r}",
        )
    print(f"the reader's values and names: {len(runs)} cases checked")


def check_two_at_once(fail, options, base, names, recipes_from):
    """Two runs for one machine at the same moment: both end with 0, and the
    file holds the one row whole, with nothing beside it."""
    folder, _ = lay_out(base, "exe beside", names, recipes_from)
    share = base / "share-pairs"
    row = WORDS_ROW.replace(b"PC-CASE", b"PC-PAIR")
    script = base / "pair.cmd"
    script.write_bytes(
        (
            "@echo off\r\nset COMPUTERNAME=PC-PAIR\r\nset DATE=Sun 12/13/2026\r\n"
            f'cmd /c ""{wine_env.windows_path(folder / "inventory.cmd")}" '
            f'"{wine_env.windows_path(share)}""\r\nexit /b %ERRORLEVEL%\r\n'
        ).encode("ascii")
    )
    both_zero = 0
    for pair in range(PAIRS):
        shutil.rmtree(share, ignore_errors=True)
        share.mkdir()
        command = ["cmd", "/c", wine_env.windows_path(script)]
        results = wine_env.run_at_once(options.prefix, [command, command])
        files = {path.name: path.read_bytes() for path in share.iterdir()}
        fine = [status for status, _ in results] == [0, 0] and files == {"PC-PAIR.txt": row}
        both_zero += fine
        fail.check(fine, f"pair {pair + 1}: statuses {[s for s, _ in results]}, share {files}")
    print(f"inventory, two runs at once: {both_zero} of {PAIRS} pairs both 0 with the row whole")


def main():
    parser = wine_env.argument_parser()
    parser.add_argument("--recipes", default=str(RECIPES_FOLDER))
    options = parser.parse_args()
    wine_env.require_bits(options.bits)
    recipes_from = pathlib.Path(options.recipes)
    names = recipe_names(recipes_from)
    fail = wine_env.Failures()
    missing = sorted(set(RECIPES + ["inventory"]) - set(names))
    if not fail.check(not missing, f"no recipe files {missing} in {recipes_from}"):
        return fail.report()
    base = pathlib.Path(options.bin).resolve() / "recipe_cases"
    shutil.rmtree(base, ignore_errors=True)
    base.mkdir()
    check_table(fail, options, base, names, recipes_from)
    check_inventory(fail, options, base, names, recipes_from)
    check_line_values(fail, options, base, names, recipes_from)
    check_two_at_once(fail, options, base, names, recipes_from)
    return fail.report()


if __name__ == "__main__":
    sys.exit(main())
