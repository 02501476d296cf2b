#!/usr/bin/python3
"""expect_compile_error.sh, which every format check goes through, passes
only a compile that fails naming the fault it expects: a compile that fails
naming another fault, or naming none, or one that succeeds fails it. First
over stand-in compiles that say what a compiler might, then over the real
format check, paired with a fault its call does not have.

usage: expect_compile_error_test.py COMPILE...
  COMPILE  the format check's compile command, without a FAULT_ macro"""
import pathlib
import subprocess
import sys

from support.failures import Failures

EXPECT = pathlib.Path(__file__).resolve().parent / "expect_compile_error.sh"
FAULT = "format_has_more_directives_than_arguments"
OTHER = "format_has_more_arguments_than_directives"


def stand_in(said, status):
    """A compile that writes `said` on stderr and ends with `status`."""
    return ["sh", "-c", 'printf "%s\\n" "$1" >&2; exit "$2"', "compiler", said, str(status)]


# (what, the compile, expect_compile_error.sh's status, words it must say)
STAND_INS = [
    ("fails naming the fault", stand_in(f"error: static assertion failed: {FAULT}", 1), 0, ""),
    (
        "fails naming another fault",
        stand_in(f"error: static assertion failed: {OTHER}", 1),
        1,
        f"without naming {FAULT}",
    ),
    (
        "fails naming no fault",
        stand_in("error: expected ';' before '}' token", 1),
        1,
        "error: expected ';'",
    ),
    ("compiles", stand_in("", 0), 1, f"compiled, but must fail naming {FAULT}"),
    ("compiles with a warning naming the fault", stand_in(f"warning: {FAULT}", 0), 1, "compiled"),
    ("cannot start", ["/nonexistent/compiler"], 1, f"without naming {FAULT}"),
]


def expect(fault, compile_command):
    return subprocess.run(
        ["sh", str(EXPECT), fault, *compile_command],
        capture_output=True,
        text=True,
        timeout=120,
    )


def main():
    compile_command = sys.argv[1:]
    fail = Failures()
    real = [
        ("the real check, its own fault", ["-DFAULT_TOO_FEW_ARGUMENTS"], FAULT, 0, ""),
        (
            "the real check, another call's fault",
            ["-DFAULT_TOO_MANY_ARGUMENTS"],
            FAULT,
            1,
            f"without naming {FAULT}",
        ),
        ("the real check, no faulty call", [], FAULT, 1, "compiled, but must fail"),
    ]
    cases = [(what, command, FAULT, status, words) for what, command, status, words in STAND_INS]
    cases += [(what, compile_command + macro, *rest) for what, macro, *rest in real]
    for what, command, fault, status, words in cases:
        done = expect(fault, command)
        said = done.stdout + done.stderr
        fail.check(
            done.returncode == status and words in said,
            f"{what}: status {done.returncode}, expected {status} saying {words!r}; said:\n{said}",
        )
    return fail.report(len(cases))


if __name__ == "__main__":
    sys.exit(main())
