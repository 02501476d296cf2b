#!/usr/bin/python3
"""EDITIONS.md, the users' list of what every product type prints, held to
the program. The list is written by hand, apart from the program's own
table, so a slip in either shows as a difference between the two.

For each row of its table of every product type (0 to 104, and one row for
every larger number, run as 105 and 4294967295), oskavel-sim is run in
report and in summary mode over that product type; the report's
product-type line and the summary line's last three words (detp, nat, ins)
must be what the row says. For each row of its table of today's editions,
the number must be the edition's PRODUCT_ constant of the mingw-w64 winnt.h
(or, for editions newer than that header, the number Windows documents),
and the three words what the program prints for it. A difference names the
product type and the field.

usage: editions.py SIM EDITIONS_MD
"""
import concurrent.futures
import pathlib
import re
import sys

from sim.simulator import simulate
from support.document_markers import EDITIONS as CATALOGUE
from support.document_markers import TODAY_EDITIONS as TODAY
from support.document_markers import between
from support.failures import Failures

WINNT_H = pathlib.Path("/usr/share/mingw-w64/include/winnt.h")
LAST_ROW = 104
BEYOND = "105 and up"
BEYOND_NUMBERS = [105, 0xFFFFFFFF]
NO_NAME = "(no name)"
WORDS = ["detp", "nat", "ins"]

# (edition as the table of today's editions names it, PRODUCT_ constant).
# Windows 10 and 11 share their numbers.
EDITIONS = [
    ("Home", "PRODUCT_CORE"),
    ("Home N", "PRODUCT_CORE_N"),
    ("Home Single Language", "PRODUCT_CORE_SINGLELANGUAGE"),
    ("Home China", "PRODUCT_CORE_COUNTRYSPECIFIC"),
    ("Pro", "PRODUCT_PROFESSIONAL"),
    ("Pro N", "PRODUCT_PROFESSIONAL_N"),
    ("Pro Education", "PRODUCT_PRO_FOR_EDUCATION"),
    ("Pro for Workstations", "PRODUCT_PRO_WORKSTATION"),
    ("Education", "PRODUCT_EDUCATION"),
    ("Education N", "PRODUCT_EDUCATION_N"),
    ("Enterprise", "PRODUCT_ENTERPRISE"),
    ("Enterprise N", "PRODUCT_ENTERPRISE_N"),
    ("Enterprise Evaluation", "PRODUCT_ENTERPRISE_EVALUATION"),
    ("Enterprise LTSC", "PRODUCT_ENTERPRISE_S"),
    ("Enterprise LTSC N", "PRODUCT_ENTERPRISE_S_N"),
    ("Enterprise multi-session", "PRODUCT_SERVERRDSH"),
    ("IoT Enterprise", "PRODUCT_IOTENTERPRISE"),
    ("IoT Enterprise LTSC", "PRODUCT_IOTENTERPRISES"),
    # Since Server 2012 a Server Core installation reports the full
    # installation's number; the core numbers belong to 2008 and 2008 R2.
    ("Server Standard, and its Server Core since 2012", "PRODUCT_STANDARD_SERVER"),
    ("Server 2008 and 2008 R2 Standard, Server Core", "PRODUCT_STANDARD_SERVER_CORE"),
    ("Server Datacenter, and its Server Core since 2012", "PRODUCT_DATACENTER_SERVER"),
    ("Server 2008 and 2008 R2 Datacenter, Server Core", "PRODUCT_DATACENTER_SERVER_CORE"),
    ("Server Standard Evaluation", "PRODUCT_STANDARD_EVALUATION_SERVER"),
    ("Server Datacenter Evaluation", "PRODUCT_DATACENTER_EVALUATION_SERVER"),
    ("Hyper-V Server", "PRODUCT_HYPERV"),
]

# Editions newer than Debian 12's mingw-w64 (10.0) header: the numbers that
# Windows documents for GetProductInfo. A header that has them must agree.
NEWER_THAN_HEADER = {
    "PRODUCT_PRO_WORKSTATION": 0xA1,
    "PRODUCT_PRO_FOR_EDUCATION": 0xA4,
    "PRODUCT_SERVERRDSH": 0xAF,
    "PRODUCT_IOTENTERPRISE": 0xBC,
    "PRODUCT_IOTENTERPRISES": 0xBF,
}


def header_constants():
    if not WINNT_H.exists():
        sys.exit(
            f"editions.py: {WINNT_H} is missing (package mingw-w64-common; scripts/install-deps.sh installs it)"
        )
    found = {}
    for name, value in re.findall(
        r"^#define\s+(PRODUCT_\w+)\s+(0x[0-9A-Fa-f]+|\d+)\b", WINNT_H.read_text(), re.MULTILINE
    ):
        found[name] = int(value, 0)
    return found


def documented_number(constant, header):
    """The number of a PRODUCT_ constant, and a problem or None."""
    documented = NEWER_THAN_HEADER.get(constant)
    if constant in header:
        if documented is not None and documented != header[constant]:
            return header[constant], (
                f"winnt.h gives {constant} = {header[constant]:#x}, this test {documented:#x}"
            )
        return header[constant], None
    if documented is not None:
        return documented, None
    return None, f"{constant} is in neither {WINNT_H} nor this test"


def table_rows(text, markers):
    """The cells of each body row of the table between the markers."""
    table = between(text, markers)
    if table is None:
        sys.exit(f"editions.py: EDITIONS.md has no table marked {markers}")
    rows = []
    for line in table.strip().splitlines()[2:]:
        rows.append([cell.strip() for cell in line.strip().strip("|").split("|")])
    return rows


def expected_line(number, name):
    if name == NO_NAME:
        return f"  Unknown product type:             {number} (0x{number:08X})."
    return f"  Product type:                     {number} (0x{number:08X}, {name})."


def printed(sim, number):
    """(the report's product-type line, the summary's last three words) that
    oskavel-sim prints for this product type, or a problem."""
    scenario = f"GetProductInfo.type = {number}\n"
    report, summary = simulate(sim, scenario, []), simulate(sim, scenario, ["/batch"])
    if report.returncode != 0 or summary.returncode != 0:
        return f"oskavel-sim ended with {report.returncode} and {summary.returncode}"
    lines = report.stdout.decode("latin-1").split("\r\n")
    line = [l for l in lines if l.startswith(("  Product type:", "  Unknown product type:"))]
    if len(line) != 1:
        return f"the report has {len(line)} product-type lines"
    return line[0], summary.stdout.decode("latin-1").split()[-3:]


def label(number):
    return f"product type {number} (0x{number:02X})"


def catalogue_problems(rows):
    """(number, name, words) to run for each row, and the problems of the
    table's own shape: rows 0 to 104 in order, then the row for every
    larger number, each with its hexadecimal number."""
    runs, problems = [], []
    numbers = [row[0] for row in rows]
    expected = [str(n) for n in range(LAST_ROW + 1)] + [BEYOND]
    if numbers != expected:
        missing = [n for n in expected if n not in numbers]
        extra = sorted({n for n in numbers if n not in expected or numbers.count(n) > 1})
        problems.append(
            f"the rows are not 0 to {LAST_ROW} and '{BEYOND}' in order: "
            f"missing {missing}, unknown or twice {extra}"
        )
    for row in rows:
        if len(row) != 6:
            problems.append(f"the row {row} does not have 6 cells")
            continue
        dec, hex_number, name, *words = row
        if dec == BEYOND:
            if hex_number != f"0x{LAST_ROW + 1:02X} and up":
                problems.append(f"the row '{BEYOND}' gives {hex_number} as its hex number")
            runs += [(number, name, words) for number in BEYOND_NUMBERS]
        elif dec.isdigit():
            if hex_number != f"0x{int(dec):02X}":
                problems.append(f"row {dec} gives {hex_number} as its hex number")
            runs.append((int(dec), name, words))
    return runs, problems


def today_problems(rows, header):
    """(number, None, words) to run for each edition, and the problems of the
    edition names and numbers."""
    runs, problems = [], []
    names = [row[0] for row in rows]
    if names != [edition for edition, _ in EDITIONS]:
        problems.append(
            f"today's editions are not this test's, in its order: {names}, "
            f"not {[edition for edition, _ in EDITIONS]}"
        )
    constants = dict(EDITIONS)
    for row in rows:
        if len(row) != 4 or row[0] not in constants:
            continue
        edition, dec, hex_number, words = row
        number, problem = documented_number(constants[edition], header)
        if problem:
            problems.append(problem)
            continue
        if dec != str(number) or hex_number != f"0x{number:02X}":
            problems.append(
                f"{edition}: EDITIONS.md gives {dec} ({hex_number}), {constants[edition]} is "
                f"{number} (0x{number:02X})"
            )
        runs.append((number, None, words.split()))
    return runs, problems


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sim, text = sys.argv[1], pathlib.Path(sys.argv[2]).read_text()
    catalogue_runs, problems = catalogue_problems(table_rows(text, CATALOGUE))
    today_runs, today = today_problems(table_rows(text, TODAY), header_constants())
    problems += today
    runs = catalogue_runs + today_runs
    numbers = sorted({number for number, _, _ in runs})
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        answers = dict(zip(numbers, pool.map(lambda number: printed(sim, number), numbers)))
    for number, name, words in runs:
        answer = answers[number]
        if isinstance(answer, str):
            problems.append(f"{label(number)}: {answer}")
            continue
        line, summary = answer
        if name is not None and line != expected_line(number, name):
            problems.append(
                f"{label(number)}, report line: the program prints\n    {line}\n  "
                f"EDITIONS.md makes it\n    {expected_line(number, name)}"
            )
        for field, shown, made in zip(WORDS, words, summary):
            if shown != made:
                problems.append(
                    f"{label(number)}, {field}: the program prints {made}, EDITIONS.md says {shown}"
                )
        if len(words) != len(WORDS):
            problems.append(f"{label(number)}: EDITIONS.md gives {len(words)} summary words")
    return Failures(problems).report(
        passed=f"EDITIONS.md matches the program ({len(numbers)} product types, two modes each)"
    )


if __name__ == "__main__":
    sys.exit(main())
