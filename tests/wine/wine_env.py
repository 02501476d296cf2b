"""How the tests start Wine: each test in a copy of the run's prefix, every run through
scripts/wine.sh (which sets Wine's environment), and a run that fails shows
what Wine said."""
import argparse
import concurrent.futures
import math
import os
import pathlib
import re
import subprocess
import sys
import tempfile

from wine import own_prefix
from support.failures import Failures  # noqa: F401  (the Wine tests' failure list)

SCRIPTS = pathlib.Path(__file__).resolve().parents[2] / "scripts"
WINESERVER = "/usr/lib/wine/wineserver"
# Starts a program under Wine again when Wine could not start it at all.
WINE_SH = str(SCRIPTS / "wine.sh")
# wine.sh's note that Wine could not start a process that the program started.
INNER_START_FAILURE = b"wine.sh: Wine could not start a process that "
INNER_ATTEMPTS = 3
# A line of Wine's error channel ("0024:err:virtual:...", without the thread
# number before the process has its first thread), also as quoted in
# wine.sh's note of a launch that it made again.
ERROR_LINE = re.compile(rb"^ *(?:[0-9a-f]+:)?err:", re.MULTILINE)


# A factor a slow machine sets for every Wine limit, one that is slow when
# idle too (an emulator's Wine, a small virtual machine): 2 doubles them.
TIME_FACTOR = "OSKAVEL_WINE_TIME_FACTOR"
# How far the machine's load may stretch a limit, so that a run that hangs
# still fails in a time of the same order.
MOST_BUSY = 8.0


def time_factor(given, load, cores):
    """How many times its idle limit a Wine run may take: the factor `given`
    (the value of TIME_FACTOR; None or empty when not set) times how many
    runnable processes share each core (`load`, the last minute's average,
    over `cores`), at most MOST_BUSY of that; never below 1. Raises
    ValueError for a factor that is not a number of at least 1: a limit
    shorter than the idle one would fail sound runs."""
    factor = 1.0
    if given:
        try:
            factor = float(given)
        except ValueError:
            factor = float("nan")
        if not 1 <= factor < float("inf"):
            raise ValueError(f"{TIME_FACTOR}={given!r}: not a number of at least 1")
    return factor * min(MOST_BUSY, max(1.0, load / max(1, cores)))


def time_limit(seconds):
    """The limit of a Wine run that ends within `seconds` on an idle machine,
    stretched for this machine as it is now: Wine's starts slow down with
    the machine's load, and a tier's tests run side by side, some on a
    machine that other work shares. Every Wine limit of the tests goes
    through here. Whole seconds, never fewer than `seconds`."""
    cores = len(os.sched_getaffinity(0))
    factor = time_factor(os.environ.get(TIME_FACTOR), os.getloadavg()[0], cores)
    return math.ceil(seconds * factor)


def environment(prefix):
    """The environment of a Wine call on the prefix. What Wine is told
    beyond the prefix, wine.sh sets; a setting left in the caller's shell
    would change it, so none is passed on."""
    own_prefix.refuse_template(prefix)
    env = {
        key: value
        for key, value in os.environ.items()
        if key not in ("WINEDEBUG", "WINEDLLOVERRIDES", "QEMU_RESERVED_VA", "DISPLAY")
    }
    env["WINEPREFIX"] = str(pathlib.Path(prefix).resolve())
    return env


def run(prefix, args, cwd=None, timeout=120):
    """Runs a Windows command line under Wine; returns (status, stdout bytes).
    A run that does not end with status 0, or in which Wine reported an
    error, prints on stderr what Wine said (its error channel is on) and how
    long each start took; a passing run's words are dropped. A run in which
    Wine could not start a process that the program started (the cmd that a
    recipe's FOR /F starts) is made again, at most three in all: the program's
    output then shows Wine's failure, not the program's."""
    for attempt in range(1, INNER_ATTEMPTS + 1):
        status, output, words = run_once(prefix, args, cwd, timeout)
        inner = INNER_START_FAILURE in words
        if status != 0:
            explain(args, f"ended with status {status}", words)
        elif inner or ERROR_LINE.search(words):
            explain(
                args,
                f"ended with status 0, but Wine reported an error (attempt {attempt} of "
                f"{INNER_ATTEMPTS})",
                words,
            )
        if status != 0 or not inner or attempt == INNER_ATTEMPTS:
            return status, output


def run_once(prefix, args, cwd, timeout):
    """(status, stdout, what Wine said) of one run through wine.sh, stopped
    after the time_limit of `timeout` seconds."""
    timeout = time_limit(timeout)
    # Output goes to files, not pipes: Wine's helper processes (services,
    # explorer) outlive the call and would hold a pipe open until they end.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as said:
        command = [WINE_SH, "--errors", *args]
        try:
            status = subprocess.run(
                command,
                env=environment(prefix),
                cwd=cwd,
                stdin=subprocess.DEVNULL,
                stdout=out,
                stderr=said,
                timeout=timeout,
            ).returncode
        except subprocess.TimeoutExpired:
            # wine.sh gives Wine's words once Wine has ended, so a run
            # stopped here leaves none.
            sys.stderr.write(f"Wine run {' '.join(args)} did not end within {timeout} s\n")
            raise
        out.seek(0)
        said.seek(0)
        return status, out.read(), said.read()


def explain(args, what, said):
    words = said.decode("utf-8", "replace").rstrip("\n") or "(nothing)"
    indented = "".join(f"  {line}\n" for line in words.split("\n"))
    # One write, so that runs side by side do not mix their lines.
    sys.stderr.write(f"Wine run {' '.join(args)} {what}; Wine said:\n{indented}")
    sys.stderr.flush()


def run_at_once(prefix, commands, cwd=None):
    """Runs the command lines side by side; returns their (status, stdout)
    in the same order. A 32-bit run spends seconds in emulation, and runs on
    one platform share nothing but the prefix's settings."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(commands)) as pool:
        return list(pool.map(lambda args: run(prefix, args, cwd), commands))


def parse_answers(text):
    """{key: value} of the `key = value` lines that a test program prints
    (the probe's scenario, the version-resource reader's answers)."""
    answers = {}
    for line in text.splitlines():
        key, separator, value = line.partition(" = ")
        if separator and not line.startswith("#"):
            answers[key.strip()] = value.strip()
    return answers


def windows_path(path):
    """The name under which Wine's Z: drive shows a Unix path."""
    return "Z:" + str(pathlib.Path(path).resolve()).replace("/", "\\")


SKIPPED = 77  # CTest's skip status for these tests


def skip_unless(command, cannot, why=None):
    """Exits with the skip status when the command ends with `cannot`, the
    one status by which it says "this machine cannot", saying why: `why`, or
    else what the command said on stderr. Any other failure (an unknown
    platform, a missing script, a crash) is no reason to skip: the test
    fails with the command's words."""
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=time_limit(60))
    except OSError as error:
        raise SystemExit(f"FAIL {' '.join(command)} could not start: {error}")
    if done.returncode == 0:
        return
    said = done.stderr.strip()
    if done.returncode == cannot:
        print(f"SKIPPED: {why or said}")
        raise SystemExit(SKIPPED)
    raise SystemExit(
        f"FAIL {' '.join(command)} ended with status {done.returncode}: {said or '(nothing)'}"
    )


def require_bits(bits):
    """Exits with the skip status, saying why, when this machine cannot run
    a Windows program of that width."""
    if bits == 32:
        # Wine's 32-bit loader, with the environment every Wine run gets.
        # The shell's 126 says that neither the kernel nor an emulator will
        # run it. A loader not installed is a failure: the 32-bit tier runs
        # only once scripts/setup-emulation.sh has installed it.
        skip_unless(
            ["bash", "-c", f'. "{SCRIPTS}/wine-env.sh" && exec /usr/lib/wine/wine --version'],
            126,
            "this machine runs no 32-bit programs; scripts/setup-emulation.sh sets that up",
        )


class TestArguments(argparse.ArgumentParser):
    """A Wine test's options; under CTest, its prefix is the test's own copy
    of the one named (own_prefix.py)."""

    def parse_args(self, args=None, namespace=None):
        options = super().parse_args(args, namespace)
        options.prefix = own_prefix.take(options.prefix, environment)
        return options


def argument_parser():
    """The options every Wine test takes: where the build's exes are, the
    prefix of this test run, and the width of the build's programs."""
    parser = TestArguments()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--bits", type=int, choices=(32, 64), required=True)
    return parser
