#!/usr/bin/python3
"""oskavel-table.exe under Wine, over a share of the names and contents that
the batch table got wrong: Unicode, full-width and Cyrillic names, `_`, `%`
and `;&` in names and dates, a 2,000-character date, a date starting with a
CR, files named for DOS devices (CON.txt, NUL.txt, read as files), and
two files of one computer whose names differ only in case (neither taken).
The share is named plainly, in the \\\\?\\ form and with forward slashes.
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
    "National,Install,PatchLevel,VersionName,EditionID,Recorded,NewestPatchLevel,Behind"
)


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
            cells("'-PC", "' =1+1", *words(WORDS), "", "", "", RECORDED, "2894", "unknown"),
            cells("AMP&X", ";&calc&", *words(WORDS), "2894", "24H2", "Enterprise", RECORDED)
            + ","
            + cells("2894", "no"),
            cells("CON", DATE, *words(WORDS), "2605", "24H2", "Professional", RECORDED, "2894")
            + ","
            + cells("yes"),
            cells("LAB_PC01", DATE, *EMPTY_WORDS, "", "", "", RECORDED, "", "unknown"),
            cells("NUL", DATE, *words(WORDS), "2894", "24H2", "Professional", RECORDED, "2894")
            + ","
            + cells("no"),
            cells("PC%1", "%USERNAME% %PATH%", *words(WORDS), "", "", "", RECORDED, "2894")
            + ","
            + cells("unknown"),
            cells("PC-A", DATE, *words(WORDS), "2605", "24H2", "Professional", RECORDED, "2894")
            + ","
            + cells("yes"),
            cells("PC-\uff21", DATE, *words(OLD_BUILD_WORDS), "1", "", "", RECORDED, "1", "no"),
            cells("\u041f\u041a-1", "13.12.2026", *words(WORDS), "2894", "24H2", "Pro", RECORDED)
            + ","
            + cells("2894", "no"),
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
        status, output, said = run_table(options, spelling, wine_env.windows_path(table))
        lines = table_lines(said)
        fail.check(
            status == 1 and output == b"" and lines == LEFT_OUT,
            f"over the share {spelling}: status {status}, printed {output!r}, said {lines}; "
            f"expected 1 and {LEFT_OUT}",
        )
        written = table.read_bytes() if table.exists() else b""
        fail.check(
            written == TABLE,
            f"the table over {spelling} differs:\n"
            + "\n".join(
                f"  got      {got!r}\n  expected {want!r}"
                for got, want in zip(
                    written.decode("utf-8", "replace").split("\r\n"),
                    TABLE.decode("utf-8").split("\r\n"),
                )
                if got != want
            )
            + f"\n  ({len(written)} bytes, expected {len(TABLE)})",
        )
        beside = sorted(path.name for path in base.iterdir() if path.name.startswith("fleet.csv."))
        fail.check(beside == [], f"the run over {spelling} left {beside} beside the table")
        print(
            f"over the share {spelling}: status {status}, {len(written)} bytes of table; "
            + "; ".join(lines)
        )

    # A share that cannot be listed writes no table: the earlier one stays.
    status, output, said = run_table(
        options, wine_env.windows_path(base / "no_share"), wine_env.windows_path(table)
    )
    lines = table_lines(said)
    stays = table.exists() and table.read_bytes() == written
    fail.check(
        status == 2
        and len(lines) == 1
        and lines[0].startswith('oskavel-table: cannot list the share "')
        and stays,
        f"no share: status {status}, said {lines}, the earlier table kept: {stays}",
    )
    print(f"no share: status {status}; " + "; ".join(lines))

    status, output, said = run_table(options, "/?")
    fail.check(
        status == 0 and output.startswith(b"usage: oskavel-table SHARE TABLE\r\n"),
        f"/?: status {status}, printed {output!r}",
    )
    return fail.report()


if __name__ == "__main__":
    sys.exit(main())
