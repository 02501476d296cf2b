#!/usr/bin/python3
"""The reference guide's list of stop messages, held to what the program
prints: for each condition that stops a run, in the list's order,
oskavel-sim runs over a scenario that makes it, in /batch mode, where a
batch file meets the message in place of the line. The lines it prints
(blank lines aside, leading blanks trimmed) must be the guide's code spans
for that condition, N standing for a decimal number and 0xNNNNNNNN for
eight hexadecimal digits; the run must end with status 1. A message changed
in the program and not in the guide, or the other way round, fails here.

usage: stop_messages.py SIM GUIDE"""
import pathlib
import re
import sys

from support.document_markers import STOP_MESSAGES, between
from support.failures import Failures

from sim.simulator import simulate

# (the condition as the guide's list names it, a scenario that makes it)
STOPS = [
    ("ntdll has no handle", "ntdll = absent\nntdll.error = 0x45A\n"),
    ("`GetVersion` missing", "absent = GetVersion\n"),
    ("`GetVersionExW` fails", "GetVersionExW.result = 0\nGetVersionExW.error = 87\n"),
    ("`RtlGetVersion` fails", "RtlGetVersion.status = 0xC0000001\n"),
    ("version 6 or later but `GetProductInfo` missing", "absent = GetProductInfo\n"),
    ("`GetProductInfo` fails", "GetProductInfo.result = 0\nGetProductInfo.error = 5\n"),
]
PLACEHOLDER = re.compile(r"(0xNNNNNNNN|\bN\b)")


def listed(text):
    """[(condition, [message lines])] of the marked list: an item is
    "- CONDITION:" and the message's lines as code spans."""
    items = re.split(r"^- ", text.strip(), flags=re.MULTILINE)
    return [
        (" ".join(item.split(":", 1)[0].split()), re.findall(r"`([^`]+)`", item.split(":", 1)[1]))
        for item in items
        if ":" in item
    ]


def pattern(message):
    """A message line with its placeholders as a regular expression."""
    parts = PLACEHOLDER.split(message)
    made = {"0xNNNNNNNN": "0x[0-9A-F]{8}", "N": r"\d+"}
    return re.compile("".join(made.get(part) or re.escape(part) for part in parts))


def problems_of(sim, condition, scenario, shown):
    run = simulate(sim, scenario, ["/batch"])
    printed = [line.strip() for line in run.stdout.decode("latin-1").split("\r\n") if line.strip()]
    problems = []
    if run.returncode != 1:
        problems.append(f"{condition}: the program ends with status {run.returncode}, not 1")
    if len(printed) != len(shown) or not all(
        pattern(want).fullmatch(got) for want, got in zip(shown, printed)
    ):
        problems.append(f"{condition}: the guide shows {shown}, the program prints {printed}")
    return problems


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sim, guide = sys.argv[1], pathlib.Path(sys.argv[2])
    text = between(guide.read_text(), STOP_MESSAGES)
    if text is None:
        return Failures([f"{guide.name} has no list marked {STOP_MESSAGES}"]).report()
    items = listed(text)
    fail = Failures()
    fail.check(
        [condition for condition, _ in items] == [condition for condition, _ in STOPS],
        f"{guide.name} lists the stops {[c for c, _ in items]}, not {[c for c, _ in STOPS]}",
    )
    shown = dict(items)
    for condition, scenario in STOPS:
        if condition in shown:
            for problem in problems_of(sim, condition, scenario, shown[condition]):
                fail.add(problem)
    return fail.report(
        passed=f"{guide.name}: {len(STOPS)} stop messages as the program prints them"
    )


if __name__ == "__main__":
    sys.exit(main())
