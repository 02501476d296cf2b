#!/usr/bin/python3
"""The documents' examples of a real Windows, made by the program itself:
each code block marked

    <!-- example: oskavel-sim over tests/sim/cases/NAME.case -->

shows a prompt line `C:\\> oskavel ARGS` and below it exactly what oskavel-sim
prints over that case's scenario with those arguments. The case file holds
the scenario of that Windows and the expected output, so a document, the
case and the program cannot drift apart.

usage: examples.py SIM DOCUMENT...
"""
import pathlib
import re
import sys

from support.document_markers import EXAMPLE
from support.failures import Failures

from sim.run_cases import run_case

SIM_FOLDER = pathlib.Path(__file__).resolve().parent.parent / "sim"

PROMPT = "C:\\> oskavel"
# What the guide must show: a real Windows's line where it shows the command,
# what the shipped exe prints on Windows on ARM, and every text the program
# prints of its own: the help and the usage message.
REQUIRED = {
    "summary_windows11_pro_24h2",
    "summary_windows11_on_arm",
    "summary_windows10_on_arm",
    "summary_architecture_not_recognized",
    "help_called_oskavel",
    "usage_called_oskavel",
}


def check(sim, case, block):
    """What is wrong with one example, or None."""
    path = SIM_FOLDER / "cases" / f"{case}.case"
    if not path.exists():
        return f"{case}: no such case in {path.parent}"
    args, status, run = run_case(sim, path)
    prompt, _, shown = block.partition("\n")
    # Quoted as cmd.exe takes them: `/?` stays bare at a Windows prompt.
    typed = [f'"{arg}"' if " " in arg else arg for arg in args]
    if prompt != " ".join([PROMPT, *typed]):
        return f"{case}: the prompt line {prompt!r} does not run the case's arguments {args}"
    printed = run.stdout.decode("latin-1").replace("\r\n", "\n")
    if run.returncode != status or printed != shown:
        return f"{case}: the document shows\n{shown}oskavel-sim prints (status {run.returncode})\n{printed}"
    return None


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sim, documents = sys.argv[1], [pathlib.Path(name) for name in sys.argv[2:]]
    problems, shown = [], set()
    for document in documents:
        examples = EXAMPLE.findall(document.read_text())
        shown |= {case for case, _ in examples}
        problems += [
            f"{document.name}: {p}"
            for p in (check(sim, case, block) for case, block in examples)
            if p
        ]
    problems += [
        f"no document shows an example made from {case}.case" for case in sorted(REQUIRED - shown)
    ]
    return Failures(problems).report(
        passed=f"the documents' examples match the program ({len(shown)} cases)"
    )


if __name__ == "__main__":
    sys.exit(main())
