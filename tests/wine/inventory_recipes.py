"""The README's inventory across machines, run by Wine's cmd.exe as a
startup script and an admin run them: machines told apart by COMPUTERNAME
write their rows into a folder standing for the share, one of them without
oskavel.exe; a share the row cannot reach leaves the machine's earlier file
as it was and says so; the table takes the good rows, leaves out and names
every file it cannot trust, and stops when it has no share or no table to
write."""
import csv
import io
import pathlib
import shutil

import share_folders
import wine_env
from sim.run_cases import run_case

SIM_FOLDER = pathlib.Path(__file__).resolve().parent.parent / "sim"

NO_EXE = "no oskavel.exe"
# The table starts a cmd.exe for each file it reads: more than one run of
# the program takes.
RUN_TIMEOUT = 300
# Machines of the inventory: the name, and the case whose line their exe
# prints (None: the build's own oskavel.exe, the prefix's line; NO_EXE:
# none beside the script).
MACHINES = [
    ("PC-ONE", "summary_windows10_x86"),
    ("PC-TWO", None),
    ("PC-ONE", "summary_windows11_pro_24h2"),
    ("PC-THREE", NO_EXE),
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
]
DATE = "Sat 12/12/2026"
WORDS = "WKS,AMD64,NT,10,0,26100,SP,0,0,PRO,_,F"


def row(name, date=DATE, words=WORDS):
    return f'"{name}","{date}",{words}\r\n'.encode("latin-1")


# Files that no machine's run of the inventory writes, planted in the share
# beside the good ones: (file name, content). The table leaves each out.
UNTRUSTED = [
    ("PC-EMPTY.txt", b""),
    ("PC-CUT.txt", row("PC-CUT")[:30]),
    ("PC-NO-END.txt", row("PC-NO-END")[:-2]),
    ("PC-FORGED.txt", row("PC-NINE")),
    (
        "PC-FORMULA.txt",
        row(
            "PC-FORMULA", words=WORDS.replace("WKS", '=HYPERLINK("http://example.invalid","click")')
        ),
    ),
    ("PC-PLUS.txt", row("PC-PLUS", words=WORDS.replace("10,0,", "+10,0,"))),
    ("PC-MINUS.txt", row("PC-MINUS", date="-12/12/2026")),
    ("PC-AT.txt", row("PC-AT", words=WORDS.replace("PRO", "@SUM(A1)"))),
    ("PC-TWO-ROWS.txt", row("PC-TWO-ROWS") * 2),
    ("PC-BLANK-LINE.txt", row("PC-BLANK-LINE") + b"\r\n"),
    ("PC-EMPTY-FIELD.txt", row("PC-EMPTY-FIELD", words=WORDS.replace("AMD64", ""))),
    ("-PC.txt", row("-PC")),
    ("notes.txt", b"shopping list\r\n"),
]


def run_cmd(options, tools, bat, *args):
    """(status, stdout, stderr) of a batch file of the tools folder run as a
    startup script meets it: the current folder C:\\Windows\\System32. Made
    again when Wine could not start the cmd.exe of a FOR /F, as
    wine_env.run does; stderr also holds what Wine said."""
    for _ in range(wine_env.INNER_ATTEMPTS):
        status, output, said = wine_env.run_once(
            options.prefix,
            [options.cmd, "/c", "call", f"{options.tools_windows}\\{bat}", *args],
            str(options.system32),
            RUN_TIMEOUT,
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
    folder = tools / f"machine{index}"
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir()
    shutil.copy(tools / "inventory.cmd", folder)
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


def run_machine(options, tools, index, computer, folder, share):
    """The inventory as the startup script of a machine of that name."""
    wrapper = tools / f"startup{index}.bat"
    wrapper.write_bytes(
        (
            f"@echo off\r\nset COMPUTERNAME={computer}\r\n"
            f'call "{options.tools_windows}\\{folder.name}\\inventory.cmd" '
            f'"{wine_env.windows_path(share)}"\r\n'
        ).encode("ascii")
    )
    return run_cmd(options, tools, wrapper.name)


def check_machines(fail, options, tools, share):
    """Every machine's run writes its own file, the latest run's row; the
    machine without oskavel.exe its NONE row."""
    latest = {}
    for index, (computer, case) in enumerate(MACHINES):
        folder, words = machine_folder(options, tools, index, case)
        status, output, _ = run_machine(options, tools, index, computer, folder, share)
        fail.check(
            status == 0 and output == "",
            f"inventory as {computer} ({case or 'the build'}): status {status}, printed {output!r}",
        )
        latest[computer] = words
        files = sorted(path.name for path in share.iterdir())
        fail.check(
            files == sorted(f"{name}.txt" for name in latest),
            f"after {computer}'s run the share holds {files}, not one file per machine {sorted(latest)}",
        )
    print(f"inventory: {len(MACHINES)} runs of {len(latest)} machines, one file each")
    return latest


def check_unwritable_shares(fail, options, tools, base):
    """A share the row cannot reach: status 1, the recipe's words on
    stderr, and the machine's earlier file, if any, as it was, with nothing
    beside it."""
    computer = "PC-ONE"
    folder, _ = machine_folder(options, tools, "-unwritable", None)
    earlier = {f"{computer}.txt": row(computer)}
    # The kind of share, and the files that an earlier run left there.
    cases = [("missing", {}), ("read-only", earlier), ("full", earlier), ("full", {})]
    for index, (kind, left) in enumerate(cases):
        label = f"a {kind} share {'holding its earlier file' if left else 'without a file of it'}"
        with share_folders.unwritable_share(kind, base / f"share{index}", left) as share:
            if share is None:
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


def read_table(table):
    return list(csv.reader(io.StringIO(table.read_bytes().decode("latin-1"), newline="")))


def check_table(fail, options, tools, share, latest, base):
    """The joined table: the header, each machine's row as its file holds
    it, no planted file; every planted file named on stderr; status 1."""
    for name, content in UNTRUSTED:
        (share / name).write_bytes(content)
    table = base / "admin_inventory.csv"
    table.unlink(missing_ok=True)
    status, output, said = run_cmd(
        options,
        tools,
        "inventory-table.cmd",
        wine_env.windows_path(share),
        wine_env.windows_path(table),
    )
    named = {
        line.partition('left out "')[2].partition('"')[0]
        for line in said.splitlines()
        if line.startswith("inventory-table: left out ")
    }
    fail.check(
        status == 1 and output == "" and named == {name for name, _ in UNTRUSTED},
        f"inventory-table over planted files: status {status}, printed {output!r}, named "
        f"{sorted(named)}; expected 1 and {sorted(name for name, _ in UNTRUSTED)}",
    )
    if not fail.check(table.exists(), "inventory-table wrote no table beside the planted files"):
        return
    beside = sorted(path.name for path in base.glob(f"{table.name}.*"))
    fail.check(beside == [], f"inventory-table left {beside} beside the table")
    rows = read_table(table)
    fail.check(rows[:1] == [HEADER], f"the table's header is {rows[:1]}, not {HEADER}")
    machines = {row[0] if row else "": row for row in rows[1:]}
    fail.check(
        len(rows) - 1 == len(machines) == len(latest),
        f"the table has {len(rows) - 1} rows for {sorted(machines)}, expected one for each of {sorted(latest)}",
    )
    for computer, words in latest.items():
        got = machines.get(computer, [])
        kept = (share / f"{computer}.txt").read_bytes().decode("latin-1")
        fail.check(
            got[2:] == words and got[1:2] != [""] and got == read_table_line(kept),
            f"{computer}'s row is {got}, expected its file's {kept!r} with the words {words}",
        )
    print(
        f"inventory-table: {len(machines)} machines, {len(named)} files left out; "
        + "; ".join(",".join(r) for r in rows[1:])
    )


def read_table_line(text):
    return next(csv.reader(io.StringIO(text, newline="")), [])


def check_table_stops(fail, options, tools, share, base):
    """No share to enter, no folder for the table, no table named: status 1,
    the recipe's words, and no table anywhere, not from the current folder's
    files either."""
    decoy = options.system32 / "oskavel-notes.txt"
    decoy.write_bytes(row("OSKAVEL-NOTES"))
    (options.system32 / "inventory.csv").unlink(missing_ok=True)
    cases = [
        ("no share", base / "no_share", base / "stops.csv", "cannot enter the share"),
        (
            "no folder for the table",
            share,
            base / "no_folder" / "stops.csv",
            "cannot write the table",
        ),
        ("no table named", share, None, "name the table to write"),
    ]
    try:
        for label, from_share, table, words in cases:
            args = [wine_env.windows_path(from_share)] + (
                [] if table is None else [wine_env.windows_path(table)]
            )
            status, output, said = run_cmd(options, tools, "inventory-table.cmd", *args)
            made = [
                path
                for path in [table, options.system32 / "inventory.csv"]
                if path is not None and path.exists()
            ]
            fail.check(
                status == 1 and output == "" and f"inventory-table: {words}" in said and not made,
                f"inventory-table, {label}: status {status}, printed {output!r}, said {said!r}, "
                f"made {made}; expected 1 and {words!r}, no table",
            )
            print(f"inventory-table, {label}: status {status}, {recipe_words(said)}")
    finally:
        decoy.unlink()


def check_inventory(fail, options, tools):
    base = pathlib.Path(options.bin).resolve() / "admin_inventory"
    shutil.rmtree(base, ignore_errors=True)
    share = base / "share"
    share.mkdir(parents=True)
    latest = check_machines(fail, options, tools, share)
    check_unwritable_shares(fail, options, tools, base)
    check_table(fail, options, tools, share, latest, base)
    check_table_stops(fail, options, tools, share, base)
