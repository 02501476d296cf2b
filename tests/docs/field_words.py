#!/usr/bin/python3
"""The reference guide's table of the words each field of the summary line can be,
checked against what the program prints: oskavel-sim is run over every
product-type number up to 127 (the catalogue ends at 104, and every larger
number shares its last row) and the largest, over the version record's product
types on a Windows before Vista (which has no product-type number), and over
architecture numbers well past the known ones. The words seen for
each field must be exactly the words the guide lists for it; a word the
guide does not list is named with the run that printed it first.

usage: field_words.py SIM GUIDE
"""
import concurrent.futures
import pathlib
import re
import sys

from support.document_markers import FIELD_WORDS, between
from support.failures import Failures

from sim.simulator import simulate

FIELDS = ["ppp", "aaa", "PP", "vM", "vm", "bld", "SP", "spvM", "spvm", "detp", "nat", "ins"]
NUMBERS = {"vM", "vm", "bld", "spvM", "spvm"}

BELOW_VISTA = "GetVersionExW.dwMajorVersion = 5\nRtlGetVersion.dwMajorVersion = 5\n"
# (what the run is, its scenario)
SCENARIOS = (
    [
        (f"product type {number} (0x{number:02X})", f"GetProductInfo.type = {number}\n")
        for number in [*range(128), 0xFFFFFFFF]
    ]
    + [
        (
            f"version record product type {kind} before Vista",
            f"{BELOW_VISTA}RtlGetVersion.wProductType = {kind}\n",
        )
        for kind in [*range(6), 255]
    ]
    + [
        (f"architecture {number}", f"GetSystemInfo.wProcessorArchitecture = {number}\n")
        for number in [*range(16), 0xFFFE, 0xFFFF]
    ]
)


def line_words(line):
    """{field: word} of one summary line; the architecture is whatever lies
    between the first word and the last ten, so "Not recognized" stays one."""
    words = line.split()
    if len(words) < 12:
        return None
    return dict(zip(FIELDS, [words[0], " ".join(words[1:-10]), *words[-10:]]))


def seen_words(sim):
    """{field: {word: the first run that printed it}}"""
    seen = {field: {} for field in FIELDS}
    run = lambda scenario: simulate(sim, scenario[1], ["/batch"])
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for (what, scenario), done in zip(SCENARIOS, pool.map(run, SCENARIOS)):
            fields = line_words(done.stdout.decode("latin-1"))
            if done.returncode != 0 or fields is None:
                sys.exit(
                    f"field_words.py: oskavel-sim printed no summary line for {what}: {done.stdout!r}"
                )
            for field, word in fields.items():
                seen[field].setdefault(word, what)
    return seen


def shown_words(readme):
    """{field: set of words} of the guide's table; a number field lists none.
    A row whose first two cells are empty goes on with the field above it, so
    that a long list of words fits the page."""
    table = between(pathlib.Path(readme).read_text(), FIELD_WORDS)
    if table is None:
        sys.exit(f"field_words.py: {readme} has no table of field words {FIELD_WORDS}")
    shown, field = {}, None
    for row in table.splitlines():
        cells = [cell.strip() for cell in row.strip().strip("|").split("|")]
        if len(cells) != 3:
            continue
        if cells[0].isdigit():
            field = FIELDS[int(cells[0]) - 1]
            shown[field] = set()
        elif cells[:2] != ["", ""] or field is None:
            continue
        shown[field] |= set(re.findall(r"`([^`]+)`", cells[2]))
    return shown


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    seen, shown = seen_words(sys.argv[1]), shown_words(sys.argv[2])
    problems = []
    for field in FIELDS:
        if field not in shown:
            problems.append(
                f"the guide's table has no row for word {FIELDS.index(field) + 1} ({field})"
            )
        elif field in NUMBERS:
            if shown[field]:
                problems.append(f"{field}: a number field, the guide lists words {shown[field]}")
            problems += [
                f"{field}: {what} prints {word}, not a number"
                for word, what in seen[field].items()
                if not word.isdigit()
            ]
        else:
            problems += [
                f"{field}: {what} prints {word}, which the guide does not list"
                for word, what in seen[field].items()
                if word not in shown[field]
            ]
            problems += [
                f"{field}: the guide lists {word}, which no run printed"
                for word in sorted(shown[field] - seen[field].keys())
            ]
    return Failures(problems).report(
        passed=f"the guide's field words match the program ({len(SCENARIOS)} runs)"
    )


if __name__ == "__main__":
    sys.exit(main())
