"""The inventory across machines, run by Wine's cmd.exe as a startup
script and an admin run them: machines told apart by COMPUTERNAME, with
registry values planted for each run and dates of three languages, write
their rows into a folder standing for the share, one of them without
oskavel.exe; a missing share leaves the machine's earlier file as it was and
says so (the read-only and full ones are tests of their own,
inventory_shares.py); oskavel-table.exe takes the rows they wrote, and the
good rows planted beside them, also 1.1.0's, leaves out and names every
file it cannot trust with its own reason, and writes no table when it has
no share or no table to write."""
import csv
import io
import os
import pathlib
import re
import shutil

import share_folders
import wine_env
from sim.run_cases import run_case

SIM_FOLDER = pathlib.Path(__file__).resolve().parent.parent / "sim"

NO_EXE = "no oskavel.exe"
# The machines' runs each start the program and reg.exe.
RUN_TIMEOUT = 300
CURRENT_VERSION = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion"
REGISTRY_VALUES = ["UBR", "DisplayVersion", "EditionID"]
# A Chinese machine's %DATE%, as its cmd.exe writes it (code page 936),
# and the locale that gives Wine's cmd.exe that code page.
CHINESE_DATE = "2026/12/13 \u5468\u65e5".encode("gbk")
CHINESE = "zh_CN.UTF-8"
# Machines of the inventory: the name, the case whose line their exe prints
# (None: the build's own oskavel.exe, the prefix's line; NO_EXE: none
# beside the script), the registry values planted for the run, the
# machine's %DATE% (bytes, as its cmd.exe sees them), what the row holds of
# it, and the machine's locale (None: the test's own).
MACHINES = [
    (
        "PC-ONE",
        "summary_windows10_x86",
        {"UBR": 2605, "DisplayVersion": "24H2", "EditionID": "Education"},
        b"Sun 12/13/2026",
        b"Sun 12/13/2026",
        None,
    ),
    ("PC-TWO", None, {}, b"13.12.2026", b"13.12.2026", None),
    (
        "PC-ONE",
        "summary_windows11_pro_24h2",
        {"UBR": 107, "EditionID": "EnterpriseS"},
        CHINESE_DATE,
        CHINESE_DATE,
        CHINESE,
    ),
    (
        "PC-THREE",
        NO_EXE,
        {"DisplayVersion": "22H2", "EditionID": "IoTEnterprise"},
        b'=+"Sun, 12/13/2026"\t#1',
        b"Sun  12/13/2026  1",
        None,
    ),
]
HEADER = [
    "Computer",
    "Date",
    "Purpose",
    "Architecture",
    "Platform",
    "Major",
    "Minor",
    "Build",
    "SP",
    "SPMajor",
    "SPMinor",
    "Detail",
    "National",
    "Install",
    "PatchLevel",
    "VersionName",
    "EditionID",
    "Recorded",
    "NewestPatchLevel",
    "Behind",
    "WindowsName",
    "NoneReason",
]
# The columns that come from the file alone, before those the share and the
# other rows add.
FROM_FILE = HEADER.index("Recorded")
NAMED = HEADER.index("WindowsName")
# What the table names the Windows of each line the inventory's machines
# print (a NONE row: none), and the reason of a NONE row.
NAME_OF_BUILD = {"19045": "Windows 10 22H2", "26100": "Windows 11 24H2"}
NO_EXE_WHY = "no oskavel.exe found"
DATE = "Sat 12/12/2026"
WORDS = "WKS,AMD64,NT,10,0,26100,SP,0,0,PRO,_,F"
VALUES = ',"2605","24H2","Professional"'


def row(name, date=DATE, words=WORDS, values=VALUES):
    """A file's bytes as the inventory writes them; values="" as 1.1.0's did."""
    return f'"{name}","{date}",{words}{values}\r\n'.encode("latin-1")


def with_word(position, word):
    words = WORDS.split(",")
    words[position] = word
    return ",".join(words)


NAME = "its name is not a computer name"
NO_ROW = "it holds no row"
ROWS = "it holds more than one row"
NOT_ITS = "its computer name is not the file's name"
DATE_WHY = "its date is not one the inventory writes: "
NOT_QUOTED = DATE_WHY + "not in quotes"
DATE_HOLDS = DATE_WHY + "it holds a comma, a tab, a # or a control character"
FORMULA = DATE_WHY + "it starts with =, +, - or @"
MORE = "it holds more fields than a row"
UBR_WHY = "its patch level is not one the inventory writes"
VERSION_WHY = "its version name is not one the inventory writes"
EDITION_WHY = "its edition id is not one the inventory writes"
CUT = "its row is cut short: it ends before its last field"


def word_why(nth, name):
    return f"its {nth} word ({name}) is missing or not one the program prints"


# Files that no machine's run of the inventory writes, planted in the share
# beside the good ones: (file name, content, the reason the table gives).
UNTRUSTED = [
    (".txt", row(""), NAME),
    ("PC-EMPTY.txt", b"", NO_ROW),
    ("PC-TWO-ROWS.txt", row("PC-TWO-ROWS") * 2, ROWS),
    ("PC-FORGED.txt", row("PC-NINE"), NOT_ITS),
    ("PC-NAME-ONLY.txt", b'"PC-NAME-ONLY"\r\n', CUT),
    ("notes.txt", b"shopping list\r\n", NOT_ITS),
    ("PC-BARE-DATE.txt", b'"PC-BARE-DATE",Sat 12/12/2026,' + WORDS.encode() + b"\r\n", NOT_QUOTED),
    ("PC-QUOTE-DATE.txt", row("PC-QUOTE-DATE", date='12/12"2026'), NOT_QUOTED),
    ("PC-TAB.txt", row("PC-TAB", date="12/12\t2026"), DATE_HOLDS),
    ("PC-EQUALS.txt", row("PC-EQUALS", date="=1+1"), FORMULA),
    ("PC-PLUS-DATE.txt", row("PC-PLUS-DATE", date="+1"), FORMULA),
    ("PC-MINUS.txt", row("PC-MINUS", date="-12/12/2026"), FORMULA),
    ("PC-AT-DATE.txt", row("PC-AT-DATE", date="@12/12/2026"), FORMULA),
    (
        "PC-FORMULA.txt",
        row("PC-FORMULA", words=with_word(0, '=HYPERLINK("http://example.invalid","click")')),
        word_why("1st", "purpose"),
    ),
    ("PC-PLUS.txt", row("PC-PLUS", words=with_word(3, "+10")), word_why("4th", "major version")),
    ("PC-AT.txt", row("PC-AT", words=with_word(9, "@SUM(A1)")), word_why("10th", "detail")),
    # Read right after PC-NONE-A's row: nothing of that row may stand in
    # for the words this one lacks.
    ("PC-NONE-B.txt", b'"PC-NONE-B","Sat 12/12/2026"\r\n', CUT),
    (
        "PC-BAD-PURPOSE.txt",
        row("PC-BAD-PURPOSE", words=with_word(0, "XYZ")),
        word_why("1st", "purpose"),
    ),
    (
        "PC-EMPTY-FIELD.txt",
        row("PC-EMPTY-FIELD", words=with_word(1, "")),
        word_why("2nd", "architecture"),
    ),
    (
        "PC-QUOTED-MAJOR.txt",
        row("PC-QUOTED-MAJOR", words=with_word(3, '"10"'), values=""),
        word_why("4th", "major version"),
    ),
    (
        "PC-DETAIL-DIGIT.txt",
        row("PC-DETAIL-DIGIT", words=with_word(9, "9PRO")),
        word_why("10th", "detail"),
    ),
    (
        "PC-DETAIL-LINE.txt",
        row("PC-DETAIL-LINE", words=with_word(9, "_PRO")),
        word_why("10th", "detail"),
    ),
    (
        "PC-DET-QUOTED.txt",
        row("PC-DET-QUOTED", words=with_word(9, '"PRO"')),
        word_why("10th", "detail"),
    ),
    ("PC-MORE.txt", row("PC-MORE", values=VALUES + ',"",""'), MORE),
    ("PC-BAD-UBR.txt", row("PC-BAD-UBR", values=',"26x5","24H2","Professional"'), UBR_WHY),
    ("PC-BARE-UBR.txt", row("PC-BARE-UBR", values=',2605,"24H2","Professional"'), UBR_WHY),
    ("PC-BAD-EDITION.txt", row("PC-BAD-EDITION", values=',"2605","24H2","Pro_x"'), EDITION_WHY),
    ("PC-CUT.txt", row("PC-CUT")[:-6], CUT),
    ("PC-SPLIT-ED.txt", row("PC-SPLIT-ED", values=',"2605","24H2","Pro,"'), EDITION_WHY),
    ("PC-DASH-VERSION.txt", row("PC-DASH-VERSION", values=',"2605","24H2-x","Pro"'), VERSION_WHY),
    (
        "PC-DASH-WORD.txt",
        row("PC-DASH-WORD", words=with_word(9, "PRO-X")),
        word_why("10th", "detail"),
    ),
    ("PC-LOWER-NT.txt", row("PC-LOWER-NT", words=with_word(2, "nt")), word_why("3rd", "platform")),
    ("PC-UNDERSCORE_NAME.txt", row("PC-UNDERSCORE_NAME"), NAME),
]
# Files the table takes beside the machines' own: rows of 1.1.0's
# inventory, a row without its line end or with a blank line after it, and
# dates of other languages. (file name, content, the table's row without
# the time recorded.)
OLD_WORDS = WORDS.split(",")
TAKEN = [
    ("PC-OLD.txt", row("PC-OLD", values=""), ["PC-OLD", DATE, *OLD_WORDS, "", "", ""]),
    (
        "PC-OLD-NONE.txt",
        b'"PC-OLD-NONE","Sat 12/12/2026",NONE\r\n',
        ["PC-OLD-NONE", DATE] + [""] * 15,
    ),
    (
        "PC-NONE-A.txt",
        b'"PC-NONE-A","Sat 12/12/2026",NONE,"2605","24H2","Professional"\r\n',
        ["PC-NONE-A", DATE] + [""] * 12 + ["2605", "24H2", "Professional"],
    ),
    (
        "PC-NO-END.txt",
        row("PC-NO-END")[:-2],
        ["PC-NO-END", DATE, *OLD_WORDS, "2605", "24H2", "Professional"],
    ),
    (
        "PC-BLANK-LINE.txt",
        row("PC-BLANK-LINE") + b"\r\n",
        ["PC-BLANK-LINE", DATE, *OLD_WORDS, "2605", "24H2", "Professional"],
    ),
    (
        "PC-GERMAN.txt",
        row("PC-GERMAN", date="13.12.2026", values=',"","",""'),
        ["PC-GERMAN", "13.12.2026", *OLD_WORDS, "", "", ""],
    ),
    # A file named in other letters than its row, upper-case .TXT.
    ("pc-case.txt", row("PC-CASE"), ["pc-case", DATE, *OLD_WORDS, "2605", "24H2", "Professional"]),
    (
        "PC-UPPER.TXT",
        row("PC-UPPER"),
        ["PC-UPPER", DATE, *OLD_WORDS, "2605", "24H2", "Professional"],
    ),
    (
        "PC-CHINESE.txt",
        row("PC-CHINESE", date=CHINESE_DATE.decode("latin-1")),
        ["PC-CHINESE", "", *OLD_WORDS, "2605", "24H2", "Professional"],
    ),
    # Names Windows allows in a computer name, and one the CSV file shows
    # after a ' so that no spreadsheet takes it for a formula.
    ("PCT%X.txt", row("PCT%X"), ["PCT%X", DATE, *OLD_WORDS, "2605", "24H2", "Professional"]),
    ("BANG!X.txt", row("BANG!X"), ["BANG!X", DATE, *OLD_WORDS, "2605", "24H2", "Professional"]),
    ("CAR^X.txt", row("CAR^X"), ["CAR^X", DATE, *OLD_WORDS, "2605", "24H2", "Professional"]),
    ("PC.DOT.txt", row("PC.DOT"), ["PC.DOT", DATE, *OLD_WORDS, "2605", "24H2", "Professional"]),
    ("-PC.txt", row("-PC"), ["'-PC", DATE, *OLD_WORDS, "2605", "24H2", "Professional"]),
]


def run_cmd(options, tools, bat, *args):
    """(status, stdout, stderr) of a batch file of the tools folder, which
    goes to C:\\Windows\\System32 itself, as a startup script meets it. It
    is started by its own name, not by `call` (Wine's `call` ends with 1 for
    any status but 0). Made again when Wine could not start the cmd.exe of a
    FOR /F, as wine_env.run does; stderr also holds what Wine said."""
    for _ in range(wine_env.INNER_ATTEMPTS):
        status, output, said = wine_env.run_once(
            options.prefix, [options.cmd, "/c", bat, *args], str(tools), RUN_TIMEOUT
        )
        if wine_env.INNER_START_FAILURE not in said:
            break
    return status, output.decode("latin-1"), said.decode("latin-1")


def recipe_words(said):
    """The lines of stderr that the inventory recipes wrote themselves."""
    return [line for line in said.splitlines() if line.startswith("inventory")]


def machine_folder(options, tools, index, case):
    """The folder of one machine's startup script: the inventory recipe and
    an oskavel.exe that prints the case's line (or the build's own, or
    none); returns it and the words its row should hold."""
    # Without an exe, also none in the folder above: the recipes look there.
    folder = tools / ("no-exe" if case == NO_EXE else "") / f"machine{index}"
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    shutil.copy(tools / "inventory.cmd", folder)
    shutil.copy(tools / "oskavel-line.cmd", folder)
    shutil.copy(tools / "windows-names.txt", folder)
    if case == NO_EXE:
        return folder, ["NONE"]
    if case is None:
        shutil.copy(pathlib.Path(options.bin) / "oskavel.exe", folder)
        return folder, options.own_line
    _, _, made = run_case(options.sim, SIM_FOLDER / "cases" / f"{case}.case")
    shutil.copy(pathlib.Path(options.bin) / "line_replay.exe", folder / "oskavel.exe")
    (folder / "replay-output.bin").write_bytes(made.stdout)
    (folder / "replay-status.txt").write_text(str(made.returncode))
    return folder, made.stdout.decode("latin-1").split()


def windows_relative(folder, tools):
    return str(folder.relative_to(tools)).replace("/", "\\")


def registry_lines(values):
    """Batch lines that remove the three values and write the given ones."""
    lines = [
        f'reg delete "{CURRENT_VERSION}" /v {name} /f /reg:64 >nul 2>&1' for name in REGISTRY_VALUES
    ]
    for name, value in values.items():
        kind = "REG_DWORD" if isinstance(value, int) else "REG_SZ"
        lines.append(f'reg add "{CURRENT_VERSION}" /v {name} /t {kind} /d {value} /f /reg:64 >nul')
    return lines


def run_machine(
    options, tools, index, computer, folder, share, values=None, date=None, language=None
):
    """The inventory as the startup script of a machine of that name, with
    the registry values planted for the run (removed after it) and, when
    given, the machine's %DATE% and locale."""
    lines = [
        b"@echo off",
        b"cd /d C:\\windows\\system32",
        f"set COMPUTERNAME={computer}".encode("ascii"),
    ]
    if values is not None:
        lines += [line.encode("ascii") for line in registry_lines(values)]
    if date is not None:
        lines.append(b'set "DATE=' + date + b'"')
    lines += [
        (
            f'cmd /c ""{options.tools_windows}\\{windows_relative(folder, tools)}\\inventory.cmd" '
            f'"{wine_env.windows_path(share)}""'
        ).encode("ascii"),
        b"set __STATUS=%ERRORLEVEL%",
    ]
    if values is not None:
        lines += [line.encode("ascii") for line in registry_lines({})]
    lines.append(b"exit /b %__STATUS%")
    wrapper = tools / f"startup{index}.bat"
    wrapper.write_bytes(b"\r\n".join(lines) + b"\r\n")
    if language is None:
        return run_cmd(options, tools, wrapper.name)
    # Wine takes a process's code pages from its locale.
    kept = os.environ.get("LC_ALL")
    os.environ["LC_ALL"] = language
    try:
        return run_cmd(options, tools, wrapper.name)
    finally:
        if kept is None:
            del os.environ["LC_ALL"]
        else:
            os.environ["LC_ALL"] = kept


def machine_row(computer, words, values, date):
    """(the file's bytes, the table's row without the time recorded, its
    Windows name and reason). Without a summary line the registry's values
    are not read either, and the row ends with the reason."""
    none = words == ["NONE"]
    texts = ["" if none else str(values.get(name, "")) for name in REGISTRY_VALUES]
    why = NO_EXE_WHY if none else ""
    quoted = ",".join(f'"{text}"' for text in texts + [why])
    content = b'"%s","%s",%s,%s\r\n' % (
        computer.encode(),
        date,
        ",".join(words).encode(),
        quoted.encode(),
    )
    table_words = words if not none else [""] * 12
    return (
        content,
        [computer, as_read(date), *table_words, *texts],
        (
            "" if none else NAME_OF_BUILD[words[5]],
            why,
        ),
    )


def check_machines(fail, options, tools, share):
    """Every machine's run writes its own file, the latest run's row: the
    line's words (NONE without oskavel.exe), the registry's patch level,
    version name and edition id (empty where the value is missing), and the
    machine's date without what would break the CSV or start a formula."""
    latest, named = {}, {}
    for index, (computer, case, values, date, date_kept, language) in enumerate(MACHINES):
        folder, words = machine_folder(options, tools, index, case)
        status, output, said = run_machine(
            options, tools, index, computer, folder, share, values, date, language
        )
        # 2: the row in place is a NONE row.
        expected_status = 2 if case == NO_EXE else 0
        fail.check(
            status == expected_status and output == "",
            f"inventory as {computer} ({case or 'the build'}): status {status}, printed "
            f"{output!r}, said {said!r}; expected {expected_status}",
        )
        content, table_row, named[computer] = machine_row(computer, words, values, date_kept)
        written = (
            (share / f"{computer}.txt").read_bytes()
            if (share / f"{computer}.txt").exists()
            else b""
        )
        fail.check(
            written == content,
            f"inventory as {computer} with {values} and date {date!r} wrote {written!r}, "
            f"expected {content!r}",
        )
        latest[computer] = table_row
        files = sorted(path.name for path in share.iterdir())
        fail.check(
            files == sorted(f"{name}.txt" for name in latest),
            f"after {computer}'s run the share holds {files}, not one file per machine {sorted(latest)}",
        )
    print(f"inventory: {len(MACHINES)} runs of {len(latest)} machines, one file each")
    return latest, named


# Shares a row cannot reach: the kind, and the files an earlier run left.
UNWRITABLE = [
    ("missing", False),
    ("read-only", True),
    ("full", True),
    ("full", False),
]


def check_unwritable_shares(fail, options, tools, base, kinds):
    """A share of one of the kinds that the row cannot reach: status 1, the
    recipe's words on stderr, and the machine's earlier file, if any, as it
    was, with nothing beside it. Returns how many cases this machine could
    not make (a small filesystem the test may not mount)."""
    computer = "PC-ONE"
    folder, _ = machine_folder(options, tools, "-unwritable", None)
    earlier = {f"{computer}.txt": row(computer)}
    not_made = 0
    for index, (kind, holds_earlier) in enumerate(UNWRITABLE):
        if kind not in kinds:
            continue
        left = earlier if holds_earlier else {}
        label = f"a {kind} share {'holding its earlier file' if left else 'without a file of it'}"
        with share_folders.unwritable_share(kind, base / f"share{index}", left) as share:
            if share is None:
                not_made += 1
                continue
            status, output, said = run_machine(options, tools, 9, computer, folder, share)
            words = f"inventory: could not write the row of {computer} to {wine_env.windows_path(share)}"
            found = {path.name: path.read_bytes() for path in share.glob(f"{computer}.*")}
            fail.check(
                status == 1 and output == "" and words in said and found == left,
                f"inventory into {label}: status {status}, printed {output!r}, said {said!r}, "
                f"left {found}; expected 1, {words!r} and {left}",
            )
            print(f"inventory into {label}: status {status}, {recipe_words(said)}")
    return not_made


def as_read(date):
    """A date as the table reads it: UTF-8 where it is that, else the bytes
    of the table machine's OEM code page (code page 437 in the test's
    Wine)."""
    try:
        return date.decode("utf-8")
    except UnicodeDecodeError:
        return date.decode("cp437")


def read_table(table):
    return list(csv.reader(io.StringIO(table.read_bytes().decode("utf-8-sig"), newline="")))


def run_table(options, *args):
    """(status, stdout, stderr) of oskavel-table.exe run from the current
    folder C:\\Windows\\System32, as a scheduled task meets it."""
    exe = str(pathlib.Path(options.bin) / "oskavel-table.exe")
    status, output, said = wine_env.run_once(
        options.prefix, [exe, *args], str(options.system32), RUN_TIMEOUT
    )
    return status, output.decode("utf-8", "replace"), said.decode("utf-8", "replace")


def table_words(said):
    """The lines of stderr that oskavel-table wrote itself."""
    return [line for line in said.splitlines() if line.startswith("oskavel-table")]


def check_table(fail, options, tools, share, latest, named_by, base):
    """The joined table: the header, each machine's row and each file it may
    take, the time the share recorded for each in one format, the Windows
    name and a NONE row's reason; no other planted file; each of those named
    on stderr with its own reason, also a name with %, ! or ^; status 1."""
    for name, content, _ in UNTRUSTED:
        (share / name).write_bytes(content)
    for name, content, _ in TAKEN:
        (share / name).write_bytes(content)
    table = base / "admin_inventory.csv"
    table.unlink(missing_ok=True)
    status, output, said = run_table(
        options, wine_env.windows_path(share), wine_env.windows_path(table)
    )
    named = {}
    for line in said.splitlines():
        if line.startswith("oskavel-table: left out "):
            name, _, why = line.partition('left out "')[2].partition('": ')
            named[name] = why
    expected = {name: why for name, _, why in UNTRUSTED}
    fail.check(
        status == 1 and named == expected,
        f"oskavel-table over planted files: status {status}; named "
        + "; ".join(
            f"{name}: {named.get(name)!r} (expected {expected.get(name)!r})"
            for name in sorted(set(named) | set(expected))
            if named.get(name) != expected.get(name)
        ),
    )
    files = len(UNTRUSTED) + len(TAKEN) + len(latest)
    fail.check(
        f"oskavel-table: {len(UNTRUSTED)} of {files} row files left out of the table" in said,
        f"oskavel-table did not count {len(UNTRUSTED)} of {files} files left out: "
        f"{table_words(said)}",
    )
    if not fail.check(table.exists(), "oskavel-table wrote no table beside the planted files"):
        return
    beside = sorted(path.name for path in base.glob(f"{table.name}.*"))
    fail.check(beside == [], f"oskavel-table left {beside} beside the table")
    rows = read_table(table)
    fail.check(rows[:1] == [HEADER], f"the table's header is {rows[:1]}, not {HEADER}")
    machines = {row[0] if row else "": row for row in rows[1:]}
    wanted = dict(latest)
    wanted.update({expected[0]: expected for _, _, expected in TAKEN})
    # Rows of the line's words 26100 WKS, and NONE rows of earlier versions,
    # which wrote no reason.
    names = {row[0]: ("Windows 11 24H2" if row[2] else "", "") for _, _, row in TAKEN}
    names.update(named_by)
    # A date written in another code page than the table machine's is read
    # in the table machine's: the Chinese machine's bytes as this Wine's
    # code page shows them.
    wanted["PC-CHINESE"][1] = as_read(CHINESE_DATE)
    fail.check(
        len(rows) - 1 == len(machines) == len(wanted),
        f"the table has {len(rows) - 1} rows for {sorted(machines)}, expected one for each of {sorted(wanted)}",
    )
    recorded = set()
    for computer, expected in wanted.items():
        got = machines.get(computer, [])
        fail.check(
            got[:FROM_FILE] == expected
            and tuple(got[NAMED:]) == names[computer]
            and len(got) == len(HEADER),
            f"{computer}'s row is {got}, expected {expected}, the time recorded and {names[computer]}",
        )
        recorded.add(re.sub("[0-9]", "9", got[FROM_FILE]) if got else "")
    # The one machine that makes the table reads every file's time: one format.
    fail.check(
        recorded == {"9999-99-99T99:99:99Z"}, f"the times recorded are not UTC ISO 8601: {recorded}"
    )
    print(
        f"oskavel-table: {len(machines)} machines, {len(named)} files left out; "
        + "; ".join(",".join(r) for r in rows[1:])
    )


def check_table_stops(fail, options, tools, share, base):
    """No share to list, no folder for the table, no table named: status 2,
    the program's words, and no table anywhere, not from the current
    folder's files either."""
    decoy = options.system32 / "oskavel-notes.txt"
    decoy.write_bytes(row("OSKAVEL-NOTES"))
    (options.system32 / "inventory.csv").unlink(missing_ok=True)
    cases = [
        ("no share", base / "no_share", base / "stops.csv", "cannot list the share"),
        (
            "no folder for the table",
            share,
            base / "no_folder" / "stops.csv",
            "cannot write the table",
        ),
        ("no table named", share, None, "name the share and the table to write"),
    ]
    try:
        for label, from_share, table, words in cases:
            args = [wine_env.windows_path(from_share)] + (
                [] if table is None else [wine_env.windows_path(table)]
            )
            status, output, said = run_table(options, *args)
            made = [
                path
                for path in [table, options.system32 / "inventory.csv"]
                if path is not None and path.exists()
            ]
            fail.check(
                status == 2 and output == "" and f"oskavel-table: {words}" in said and not made,
                f"oskavel-table, {label}: status {status}, printed {output!r}, said {said!r}, "
                f"made {made}; expected 2 and {words!r}, no table",
            )
            print(f"oskavel-table, {label}: status {status}, {table_words(said)}")
    finally:
        decoy.unlink()


def check_inventory(fail, options, tools):
    base = pathlib.Path(options.bin).resolve() / "admin_inventory"
    shutil.rmtree(base, ignore_errors=True)
    share = base / "share"
    share.mkdir(parents=True)
    latest, named = check_machines(fail, options, tools, share)
    check_unwritable_shares(fail, options, tools, base, ["missing"])
    check_table(fail, options, tools, share, latest, named, base)
    check_table_stops(fail, options, tools, share, base)
