#!/usr/bin/python3
"""oskavel-table.exe under Wine, over a share of the names and contents that
the batch table got wrong: Unicode, full-width and Cyrillic names, `_`, `%`
and `;&` in names and dates, a 2,000-character date, a date starting with a
CR, files named for DOS devices (CON.txt, NUL.txt, read as files), and
two files of one computer whose names differ only in case (neither taken).
The share is named plainly, in the \\\\?\\ form and with forward slashes.
What others can plant is met too: a symlink row file pointing out of the
share and a FIFO held open by a writer (each left out, the run not held),
symlinks and folders under the names a temporary table could take and a
symlink as TABLE (the files they point at untouched), a table inside the
share and a relative one (refused), a second run over an existing table,
and the share in UNC form as far as Wine reaches one.
Checks the CSV file byte for byte (each file's time set by the test, so
the Recorded column is known), each file left out named on standard error by
its real name with its reason, the status, and that a run which cannot list
its share keeps the earlier table.

usage: table_program.py --bin DIR --prefix PREFIX --bits 32|64"""
import os
import pathlib
import shutil
import sys

import wine_env

# 2026-12-13T08:00:00Z, set as each file's last change.
RECORDED_AT = 1797148800
RECORDED = "2026-12-13T08:00:00Z"
WORDS = "WKS,AMD64,NT,10,0,26100,SP,0,0,PRO,_,F"
OLD_BUILD_WORDS = "WKS,AMD64,NT,10,0,666,SP,0,0,PRO,_,F"
DATE = "Sun 12/13/2026"
HEADER = (
    "Computer,Date,Purpose,Architecture,Platform,Major,Minor,Build,SP,SPMajor,SPMinor,Detail,"
    "National,Install,PatchLevel,VersionName,EditionID,Recorded,NewestPatchLevel,Behind,"
    "WindowsName,NoneReason"
)
WIN11 = "Windows 11 24H2"


def row(name, date=DATE, words=WORDS, values='"2605","24H2","Professional"'):
    """A file's bytes as the inventory writes them (values "": 1.1.0's)."""
    text = f'"{name}","{date}",{words}' + (f",{values}" if values else "") + "\r\n"
    return text.encode("utf-8")


# (file name, bytes) of the share; the folder and the .new file beside them
# are no rows.
SHARE = [
    ("PC-A.txt", row("PC-A")),
    ("PC-\uff21.txt", row("PC-\uff21", words=OLD_BUILD_WORDS, values='"1","",""')),
    ("\u041f\u041a-1.txt", row("\u043f\u043a-1", "13.12.2026", values='"2894","24H2","Pro"')),
    ("LAB_PC01.txt", row("LAB_PC01", words="NONE", values='"","",""')),
    ("PC%1.txt", row("PC%1", "%USERNAME% %PATH%", values="")),
    ("AMP&X.txt", row("AMP&X", ";&calc&", values='"2894","24H2","Enterprise"')),
    ("-PC.txt", row("-PC", " =1+1", values="")),
    ("PC;&calc.txt", row("PC;&calc")),
    ("LONG.txt", row("LONG", "7" * 2000)),
    ("PC-B.txt", row("PC-\uff21")),
    ("PC-CR.txt", row("PC-CR", "\r=cmd")),
    ("PC-C.new", b"half a row"),
    ("CON.txt", row("CON")),
    ("NUL.txt", row("NUL", values='"2894","24H2","Professional"')),
    ("DUP-A.txt", row("DUP-A")),
    ("dup-a.txt", row("DUP-A", words=OLD_BUILD_WORDS, values='"1","",""')),
]


def cells(*values):
    return ",".join('"' + value.replace('"', '""') + '"' for value in values)


def words(text):
    return text.split(",")


EMPTY_WORDS = [""] * 12
TABLE = (
    "\ufeff"
    + "\r\n".join(
        [
            HEADER,
            cells(
                "'-PC", "' =1+1", *words(WORDS), "", "", "", RECORDED, "2894", "unknown", WIN11, ""
            ),
            cells("AMP&X", ";&calc&", *words(WORDS), "2894", "24H2", "Enterprise", RECORDED)
            + ","
            + cells("2894", "no", WIN11, ""),
            cells("CON", DATE, *words(WORDS), "2605", "24H2", "Professional", RECORDED, "2894")
            + ","
            + cells("yes", WIN11, ""),
            cells("LAB_PC01", DATE, *EMPTY_WORDS, "", "", "", RECORDED, "", "unknown", "", ""),
            cells("NUL", DATE, *words(WORDS), "2894", "24H2", "Professional", RECORDED, "2894")
            + ","
            + cells("no", WIN11, ""),
            cells("PC%1", "%USERNAME% %PATH%", *words(WORDS), "", "", "", RECORDED, "2894")
            + ","
            + cells("unknown", WIN11, ""),
            cells("PC-A", DATE, *words(WORDS), "2605", "24H2", "Professional", RECORDED, "2894")
            + ","
            + cells("yes", WIN11, ""),
            # alone at its build and level: no newest, so Behind cannot tell
            cells("PC-\uff21", DATE, *words(OLD_BUILD_WORDS), "1", "", "", RECORDED, "", "unknown")
            + ","
            + cells("Windows 10, build 666", ""),
            cells("\u041f\u041a-1", "13.12.2026", *words(WORDS), "2894", "24H2", "Pro", RECORDED)
            + ","
            + cells("2894", "no", WIN11, ""),
        ]
    )
    + "\r\n"
).encode("utf-8")
LEFT_OUT = [
    'oskavel-table: left out "DUP-A.txt": another file is named for the same computer: '
    '"dup-a.txt"',
    'oskavel-table: left out "dup-a.txt": another file is named for the same computer: '
    '"DUP-A.txt"',
    'oskavel-table: left out "LONG.txt": it is longer than any row',
    'oskavel-table: left out "PC-B.txt": its computer name is not the file\'s name',
    'oskavel-table: left out "PC-CR.txt": it holds more than one row',
    'oskavel-table: left out "PC;&calc.txt": its name is not a computer name',
    "oskavel-table: 6 of 15 row files left out of the table",
]


def table_lines(said):
    """The program's own lines of what the run wrote to standard error."""
    text = said.decode("utf-8", "replace").replace("\r\n", "\n")
    return [line for line in text.split("\n") if line.startswith("oskavel-table:")]


def run_table(options, *args):
    exe = str(pathlib.Path(options.bin) / "oskavel-table.exe")
    status, output, said = wine_env.run_once(options.prefix, [exe, *args], None, 120)
    if wine_env.ERROR_LINE.search(said):
        wine_env.explain([exe, *args], f"ended with status {status}", said)
    return status, output, said


SUMMARY = (
    "\r\n".join(
        [
            "Machines: 8",
            "  1  Windows 10, build 666",
            "       1  patch level 1",
            "  7  Windows 11 24H2",
            "       2  patch level 2605",
            "       3  patch level 2894",
            "       2  no patch level",
            "Behind: 2",
            "No summary line (NONE): 1",
            "  1  (no reason given)",
            "Files left out: 6",
        ]
    )
    + "\r\n"
).encode("utf-8")
# Where a run's temporary table could go (TABLE.PID-1.new; Wine's process
# numbers are small multiples of 4): a symlink to the admin's file or a
# folder under each, so a run that wrote through a name it did not create
# would show it.
PLANTED_PIDS = range(0, 4096, 4)


def check_table_run(fail, options, label, share, table):
    status, output, said = run_table(options, share, table)
    lines = table_lines(said)
    fail.check(
        status == 1 and output == SUMMARY and lines == LEFT_OUT,
        f"{label}: status {status}, printed {output!r}, said {lines}; "
        f"expected 1, {SUMMARY!r} and {LEFT_OUT}",
    )
    return status, lines


def table_differences(written):
    return (
        "\n".join(
            f"  got      {got!r}\n  expected {want!r}"
            for got, want in zip(
                written.decode("utf-8", "replace").split("\r\n"),
                TABLE.decode("utf-8").split("\r\n"),
            )
            if got != want
        )
        + f"\n  ({len(written)} bytes, expected {len(TABLE)})"
    )


def main():
    options = wine_env.argument_parser().parse_args()
    wine_env.require_bits(options.bits)
    fail = wine_env.Failures()
    base = pathlib.Path(options.bin).resolve() / "table_program"
    shutil.rmtree(base, ignore_errors=True)
    share = base / "share"
    (share / "OLD.txt").mkdir(parents=True)
    for name, content in SHARE:
        (share / name).write_bytes(content)
        os.utime(share / name, (RECORDED_AT, RECORDED_AT))
    table = base / "fleet.csv"

    # The files are read through the \\?\ form of the share whatever form
    # it is given in, so each gives the same table.
    plain = wine_env.windows_path(share)
    for spelling in [plain, "\\\\?\\" + plain, plain.replace("\\", "/") + "/"]:
        if table.exists():
            table.unlink()
        status, lines = check_table_run(
            fail, options, f"over the share {spelling}", spelling, wine_env.windows_path(table)
        )
        written = table.read_bytes() if table.exists() else b""
        fail.check(
            written == TABLE, f"the table over {spelling} differs:\n" + table_differences(written)
        )
        beside = sorted(path.name for path in base.iterdir() if path.name.startswith("fleet.csv."))
        fail.check(beside == [], f"the run over {spelling} left {beside} beside the table")
        print(
            f"over the share {spelling}: status {status}, {len(written)} bytes of table; "
            + "; ".join(lines)
        )

    # A second run over the table it wrote replaces it.
    table.write_bytes(b"an earlier table")
    status, lines = check_table_run(
        fail, options, "over an earlier table", plain, wine_env.windows_path(table)
    )
    written = table.read_bytes()
    fail.check(written == TABLE, "the second run's table differs:\n" + table_differences(written))
    print(f"over an earlier table: status {status}, {len(written)} bytes")

    # Names a temporary table could take are planted; so is a symlink as
    # TABLE. Nothing they point at changes.
    admins = base / "admins"
    admins.mkdir()
    victim = admins / "keep.txt"
    victim.write_bytes(b"the admin's file")
    planted = base / "planted"
    planted.mkdir()
    for pid in PLANTED_PIDS:
        name = planted / f"fleet.csv.{pid}-1.new"
        if pid % 8 == 0:
            name.symlink_to(victim)
        else:
            name.mkdir()
    (planted / "fleet.csv.new").symlink_to(victim)
    planted_table = planted / "fleet.csv"
    status, lines = check_table_run(
        fail, options, "beside planted names", plain, wine_env.windows_path(planted_table)
    )
    written = (
        planted_table.read_bytes()
        if planted_table.exists() and not planted_table.is_symlink()
        else b""
    )
    fail.check(
        written == TABLE, "the table beside planted names differs:\n" + table_differences(written)
    )
    fail.check(victim.read_bytes() == b"the admin's file", "a planted link's target changed")
    leftover = sorted(
        p.name
        for p in planted.iterdir()
        if not p.is_symlink() and p.is_file() and p != planted_table
    )
    fail.check(leftover == [], f"the run left {leftover} beside the table")
    print(f"beside planted names: status {status}, {len(written)} bytes, the admin's file kept")

    linked_table = base / "linked.csv"
    linked_table.symlink_to(victim)
    # windows_path resolves links: the link's own name is given here.
    status, output, said = run_table(options, plain, wine_env.windows_path(base) + "\\linked.csv")
    lines = table_lines(said)
    fail.check(
        status == 2
        and lines[:-1] == LEFT_OUT[:-1]
        and "is not a plain file" in lines[-1]
        and victim.read_bytes() == b"the admin's file"
        and linked_table.is_symlink(),
        f"a symlink as TABLE: status {status}, said {lines}",
    )
    print(f"a symlink as TABLE: status {status}; " + "; ".join(lines))

    for label, target in [
        ("a table inside the share", wine_env.windows_path(share / "fleet.csv")),
        ("a relative table", "fleet.csv"),
    ]:
        status, output, said = run_table(options, plain, target)
        lines = table_lines(said)
        fail.check(
            status == 2 and len(lines) == 1 and lines[0].endswith("no table written"),
            f"{label}: status {status}, said {lines}",
        )
        print(f"{label}: status {status}; " + "; ".join(lines))

    # A share planted with a symlink out of it and a FIFO that a writer
    # holds open: both left out, and the run ends.
    hostile = base / "hostile"
    outside = base / "outside"
    hostile.mkdir()
    outside.mkdir()
    (outside / "OUT.txt").write_bytes(row("OUT"))
    (hostile / "OUT.txt").symlink_to(outside / "OUT.txt")
    (hostile / "PC-A.txt").write_bytes(row("PC-A"))
    os.mkfifo(hostile / "FIFO.txt")
    writer = os.open(hostile / "FIFO.txt", os.O_RDWR | os.O_NONBLOCK)
    try:
        status, output, said = run_table(
            options, wine_env.windows_path(hostile), wine_env.windows_path(base / "hostile.csv")
        )
    finally:
        os.close(writer)
    lines = table_lines(said)
    expected = [
        'oskavel-table: left out "FIFO.txt": it is not a file but a pipe, a device or a socket',
        'oskavel-table: left out "OUT.txt": it is a link or junction, not a file in the share itself',
        "oskavel-table: 2 of 3 row files left out of the table",
    ]
    fail.check(
        status == 1 and lines == expected,
        f"the hostile share: status {status}, said {lines}; expected {expected}",
    )
    print(f"the hostile share: status {status}; " + "; ".join(lines))

    # The share in UNC form: Wine 8 reaches no server, so the run says it
    # cannot list it (its path is built as \\?\UNC\server\share, which the
    # host tests hold) and keeps the earlier table.
    unc = "\\\\localhost\\oskavel$"
    status, output, said = run_table(options, unc, wine_env.windows_path(table))
    lines = table_lines(said)
    listed = status == 1 or (
        status == 2
        and len(lines) == 1
        and lines[0].startswith('oskavel-table: cannot list the share "')
    )
    fail.check(
        listed and table.read_bytes() == TABLE, f"a UNC share: status {status}, said {lines}"
    )
    print(f"a UNC share: status {status}; " + "; ".join(lines))

    # A share that cannot be listed writes no table: the earlier one stays.
    status, output, said = run_table(
        options, wine_env.windows_path(base / "no_share"), wine_env.windows_path(table)
    )
    lines = table_lines(said)
    stays = table.exists() and table.read_bytes() == TABLE
    fail.check(
        status == 2
        and len(lines) == 1
        and lines[0].startswith('oskavel-table: cannot list the share "')
        and "(system error 3: " in lines[0]
        and stays,
        f"no share: status {status}, said {lines}, the earlier table kept: {stays}",
    )
    print(f"no share: status {status}; " + "; ".join(lines))

    status, output, said = run_table(options, "/?")
    fail.check(
        status == 0
        and output.startswith(
            b"usage: oskavel-table SHARE TABLE [/current BUILD.PATCHLEVEL]...\r\n"
        ),
        f"/?: status {status}, printed {output!r}",
    )
    return fail.report()


if __name__ == "__main__":
    sys.exit(main())
