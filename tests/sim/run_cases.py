#!/usr/bin/python3
"""Runs oskavel-sim over every case file in a folder and compares its exit
status and output bytes with the case's expectation.

A case file has three parts:

    # what the case shows
    args: /batch                  (the program's arguments, split like a shell)
    status: 1
    never asked: GetProductInfo   (optional: queries the run must not make)
    scenario:
    GetVersion = 0x0A280105       (scenario lines, as oskavel-sim reads them)
    output:
    the expected output, every line end written as CR LF by the program

Everything after "output:" is the expected output, byte for byte, with each
line end standing for CR LF. A case about some lines of a long output says
"output has:" instead: the lines after it must appear in the output exactly
once, whole lines, byte for byte; the rest of that output is other cases'
business.

Related cases may share one file as a table: each starts with a line
"case: NAME" and holds the three parts above; its output ends where the next
"case:" line begins. Only comment lines may come before the first case.
"""
import os
import pathlib
import re
import shlex
import sys

from sim.simulator import simulate
from support.failures import Failures

CASE_LINE = re.compile(r"^case:[ \t]*(.*)\n", re.MULTILINE)
WHOLE_OUTPUT = "\noutput:\n"
SOME_LINES = "\noutput has:\n"


def parse(path):
    """(arguments, status, scenario, expected output) of a file of one case."""
    cases = cases_in(path)
    if len(cases) != 1:
        raise ValueError(f"{path.name} holds a table of {len(cases)} cases")
    return parse_case(cases[0][1])[:4]


def run_case(sim, path):
    """(arguments, expected status, oskavel-sim's run) of a file of one case:
    the scenario and arguments that other scripts take from a case by name."""
    args, status, scenario, _ = parse(path)
    return args, status, simulate(sim, scenario, args)


def split_output(text):
    """(the case's head, its expected output, whether that is some lines
    only)."""
    # A leading line end lets a case begin with any of its parts.
    for marker in (WHOLE_OUTPUT, SOME_LINES):
        head, sep, output = ("\n" + text).partition(marker)
        if sep:
            return head, output, marker == SOME_LINES
    raise ValueError("no 'output:' or 'output has:' line")


def parse_case(text):
    """(arguments, status, scenario, expected output, whether that output is
    some lines only)"""
    head, output, some_lines = split_output(text)
    head, sep, scenario = head.partition("\nscenario:\n")
    if not sep:
        head, scenario = head, ""
    args, status = [], 0
    for line in head.splitlines():
        if line.startswith("args:"):
            args = shlex.split(line[5:])
        elif line.startswith("status:"):
            status = int(line[7:])
    expected = output.replace("\n", "\r\n").encode("latin-1")
    return args, status, scenario, expected, some_lines


def cases_in(path):
    """(name, text) of each case in a file: the file itself, or each of the
    cases of its table."""
    text = path.read_text(encoding="utf-8")
    parts = CASE_LINE.split(text)
    if len(parts) == 1:
        return [(path.name, text)]
    if any(line.strip() and not line.startswith("#") for line in parts[0].splitlines()):
        raise ValueError("only comment lines may come before the first 'case:' line")
    return [(f"{path.name}, {name}", body) for name, body in zip(parts[1::2], parts[2::2])]


def never_asked(text):
    """The queries named on the case's "never asked:" line."""
    head = split_output(text)[0].partition("\nscenario:\n")[0]
    for line in head.splitlines():
        if line.startswith("never asked:"):
            return line[len("never asked:") :].split()
    return []


def problems_of(sim, text):
    args, status, scenario, expected, some_lines = parse_case(text)
    queries = never_asked(text)
    # The simulator then lists the run's platform calls on standard error.
    env = {**os.environ, "OSKAVEL_SIM_CALLS": "1"} if queries else None
    run = simulate(sim, scenario, args, env)
    problems = []
    if run.returncode != status:
        problems.append(f"status {run.returncode}, expected {status}")
    if some_lines:
        times = (b"\r\n" + run.stdout).count(b"\r\n" + expected)
        if times != 1 or not expected.endswith(b"\r\n"):
            problems.append(
                f"the output has {times} times, not once, the lines\n  {expected!r}\n"
                f"  output: {run.stdout!r}"
            )
    elif run.stdout != expected:
        problems.append(f"output differs\n  got:      {run.stdout!r}\n  expected: {expected!r}")
    calls = run.stderr.decode("latin-1").splitlines() if queries else []
    problems += [f"asked {query}" for query in queries if query in calls]
    if run.stderr and not queries:
        problems.append(f"stderr: {run.stderr!r}")
    return problems


def main():
    sim, folder = sys.argv[1], pathlib.Path(sys.argv[2])
    fail = Failures()
    checked = 0
    for path in sorted(folder.glob("*.case")):
        try:
            cases = cases_in(path)
        except ValueError as error:
            checked += 1
            fail.add(f"{path.name}: {error}")
            continue
        for name, text in cases:
            checked += 1
            try:
                problems = problems_of(sim, text)
            except ValueError as error:
                problems = [str(error)]
            fail.check(not problems, f"{name}: " + "; ".join(problems))
    if not checked:
        fail.add(f"no cases in {folder}")
        return fail.report()
    return fail.report(checked)


if __name__ == "__main__":
    sys.exit(main())
