#!/usr/bin/python3
"""run_cases.py over small folders of cases: a case the program meets
passes; one whose output, status or call list differs from the program's
fails, naming that case and no other, and so does a folder of no cases.

usage: run_cases_test.py OSKAVEL_SIM"""
import contextlib
import io
import pathlib
import sys
import tempfile
from unittest import mock

from sim import run_cases
from support.failures import Failures

# Without GetVersion the program stops after its one message.
STOP = """args: /batch
status: 1
scenario:
absent = GetVersion
output:


GetVersion() ...

  ... Unavailable.
"""
# A 64-bit Windows 10 process's summary line.
LINE = """args: /batch
status: 0
scenario:
GetSystemInfo.wProcessorArchitecture = 9
GetNativeSystemInfo.wProcessorArchitecture = 9
output:
WKS AMD64 NT 10 0 19045 SP 0 0 PRO _ F
"""
# Two lines of the report of a Windows 10 machine, whose product type it asks
# of GetProductInfo.
REPORT_LINES = """args:
status: 0
output has:
GetProductType() ...

"""


def table(*cases):
    return "# related cases\n" + "".join(f"case: {name}\n{text}" for name, text in cases)


# (what, {file name: text}, run_cases.py's status, names its FAIL lines must
# hold, in order)
CASES = [
    ("whole outputs that match", {"stop.case": STOP, "line.case": LINE}, 0, []),
    ("some lines that match", {"report.case": REPORT_LINES}, 0, []),
    ("a table that matches", {"both.case": table(("stop", STOP), ("line", LINE))}, 0, []),
    (
        "one byte of the output differs",
        {"stop.case": STOP, "line.case": LINE.replace("PRO _ F", "PRO _ G")},
        1,
        ["line.case: output differs"],
    ),
    (
        "a line of the output missing",
        {"stop.case": STOP.replace("  ... Unavailable.\n", "")},
        1,
        ["stop.case: output differs"],
    ),
    ("another status", {"stop.case": STOP.replace("status: 1", "status: 0")}, 1, ["stop.case"]),
    (
        "lines the output lacks",
        {"report.case": REPORT_LINES.replace("GetProductType()", "GetProductType(x)")},
        1,
        ["report.case: the output has 0 times"],
    ),
    (
        "a query the run made, said never asked",
        {
            "report.case": REPORT_LINES.replace(
                "status: 0", "status: 0\nnever asked: GetProductInfo"
            )
        },
        1,
        ["report.case: asked GetProductInfo"],
    ),
    (
        "a table with one case that differs",
        {"both.case": table(("stop", STOP), ("line", LINE.replace("AMD64", "x86")))},
        1,
        ["both.case, line: output differs"],
    ),
    ("a case without its output", {"stop.case": STOP.replace("output:", "")}, 1, ["stop.case"]),
    ("no cases", {"notes.txt": LINE}, 1, ["no cases in"]),
]


def run(sim, files):
    """(status, printed text) of run_cases.py over a folder of `files`, run
    in this process: a start of Python for each would cost more than its
    cases."""
    with tempfile.TemporaryDirectory() as name:
        folder = pathlib.Path(name)
        for file_name, text in files.items():
            (folder / file_name).write_text(text)
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed), mock.patch.object(
            sys, "argv", ["run_cases.py", sim, str(folder)]
        ):
            status = run_cases.main()
        return status, printed.getvalue()


def main():
    sim = sys.argv[1]
    fail = Failures()
    for what, files, status, names in CASES:
        status_got, said = run(sim, files)
        lines = [line for line in said.splitlines() if line.startswith("FAIL ")]
        named = len(lines) == len(names) and all(n in line for n, line in zip(names, lines))
        fail.check(
            status_got == status and named,
            f"{what}: status {status_got}, expected {status} with FAIL lines naming "
            f"{names}; said:\n{said}",
        )
    return fail.report(len(CASES))


if __name__ == "__main__":
    sys.exit(main())
