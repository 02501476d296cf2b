#!/usr/bin/python3
"""Standard output that cannot take the text: closed, a pipe whose reader is
gone or goes away after one byte, a full device. The program must neither
crash nor hang, and its exit status must say whether its text arrived: the
one its run earns (0 for a report, a summary line, the help or the usage
line; 1 for a run that stops) when every byte reached standard output, else
1. Each case also runs once into a pipe read whole, where it must end with
the status it earns.

usage: hostile.py host SIM
           the simulator, over scenarios that run normally and that stop
       hostile.py wine PREFIX EXE [--bits 32|64] [--each-output-once]
           the Windows program under Wine, in an existing prefix (under CTest
           a copy of its own), with the answers Wine gives (every course
           earns 0 there); with --each-output-once each course meets one
           output and each output one course (see WINE_CASES_EACH_ONCE)
"""
import fcntl
import os
import pathlib
import subprocess
import sys
import tempfile

from support.failures import Failures

HOST_TIMEOUT = 30
WINE_TIMEOUT = 180

# A program name far longer than the output buffer, so that the usage line
# leaves in many writes and the later ones meet an already broken output.
LONG_NAME = "x" * 300_000

# (name, scenario text, arguments, the status the run earns)
HOST_CASES = [
    ("report", "", [], 0),
    ("summary", "", ["/batch"], 0),
    ("help", "", ["/help"], 0),
    ("usage, long name", f"program = {LONG_NAME}\n", ["-x"], 0),
    ("report stopping after its sections", "GetProductInfo.result = 0\n", [], 1),
    ("summary stopping", "RtlGetVersion.status = 0xC0000001\n", ["/batch"], 1),
]

# The help prints the program name twice, and the sink writes 4,096 bytes at
# a time: with a name this much longer than the exe's path the help leaves in
# two writes, the second of which meets the reader that quits. The program is
# named as its command line was typed, so cmd.exe starts it by its path with
# ".\" repeated in it: a long name for a short path (a 32-bit program does not
# start from a path that is long itself).
SINK_BUFFER = 4096
# The pipe of run_reader_quits takes this much before its reader quits.
PIPE_ROOM = 4096
WINE_NAME_PADDING = ".\\" * 350

# (name, arguments, outputs, started by the long name); every course earns 0
# under Wine. Each Wine run takes seconds, so only the help meets the reader
# that quits.
WINE_OUTPUTS = ("closed", "reader gone", "/dev/full")
WINE_CASES = [
    ("report", [], WINE_OUTPUTS, False),
    ("summary", ["/batch"], WINE_OUTPUTS, False),
    ("help, long name", ["/help"], (*WINE_OUTPUTS, "reader quits after one byte"), True),
    ("usage", ["-x"], WINE_OUTPUTS, False),
]
# The same courses and outputs for a build whose runs cost seconds each (the
# 32-bit exe where 32-bit programs are emulated): the write loop and Wine's
# handles are the same for both widths, and the 64-bit build meets every
# pair. Here each course meets one output and each output one course. A
# course's run into a pipe read whole is made only where its size decides
# the status (the reader that quits): the Wine end-to-end tests hold every
# course's status 0 on the same platform.
WINE_CASES_EACH_ONCE = [
    ("report", [], ("closed",), False),
    ("summary", ["/batch"], ("reader gone",), False),
    ("help, long name", ["/help"], ("reader quits after one byte",), True),
    ("usage", ["-x"], ("/dev/full",), False),
]


def run_writing_to(command, env, timeout, stdout, **options):
    """(status, stderr) of one run whose standard output is stdout."""
    done = subprocess.run(
        command,
        env=env,
        stdin=subprocess.DEVNULL,
        stdout=stdout,
        stderr=subprocess.PIPE,
        timeout=timeout,
        **options,
    )
    return done.returncode, done.stderr


def run_closed(command, env, timeout):
    """Standard output closed (the shell's >&-)."""
    return run_writing_to(command, env, timeout, subprocess.DEVNULL, preexec_fn=lambda: os.close(1))


def run_reader_gone(command, env, timeout):
    """A pipe whose reading end is closed before the program starts."""
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        return run_writing_to(command, env, timeout, write_end)
    finally:
        os.close(write_end)


def run_reader_quits(command, env, timeout):
    """A pipe whose reader takes one byte and then closes it. The pipe holds
    one page only, so whatever the program writes after its first 4,096 bytes
    waits for room and meets the closed pipe, however fast it writes; a text
    that fits arrives whole."""
    read_end, write_end = os.pipe()
    fcntl.fcntl(write_end, fcntl.F_SETPIPE_SZ, PIPE_ROOM)
    process = subprocess.Popen(
        command, env=env, stdin=subprocess.DEVNULL, stdout=write_end, stderr=subprocess.PIPE
    )
    os.close(write_end)
    try:
        os.read(read_end, 1)
    finally:
        os.close(read_end)
    try:
        _, errors = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        raise
    return process.returncode, errors


def run_full(command, env, timeout):
    """A device that is always full (/dev/full)."""
    with open("/dev/full", "wb") as full:
        return run_writing_to(command, env, timeout, full)


# Each output, and whether a run that prints this many bytes loses any there.
OUTPUTS = {
    "closed": (run_closed, lambda size: True),
    "reader gone": (run_reader_gone, lambda size: True),
    "reader quits after one byte": (run_reader_quits, lambda size: size > PIPE_ROOM),
    "/dev/full": (run_full, lambda size: True),
}
# The outputs whose status depends on how much the run prints.
SIZE_DECIDES = ("reader quits after one byte",)


def check(label, runner, command, env, timeout, expected, clean_stderr):
    try:
        status, errors = runner(command, env, timeout)
    except subprocess.TimeoutExpired:
        return f"{label}: hung (no end within {timeout} s)"
    if status < 0:
        return f"{label}: killed by signal {-status}"
    if status != expected:
        return f"{label}: status {status}, expected {expected}"
    if clean_stderr and errors:
        return f"{label}: wrote to standard error: {errors[:300]!r}"
    if b"Unhandled" in errors:  # Wine's word for a crash it caught
        return f"{label}: crashed: {errors[:300]!r}"
    return None


def check_outputs(fail, name, command, env, timeout, whole_run, earned, outputs, clean_stderr):
    """One case: its run into a pipe read whole (`whole_run`, its status and
    text; None where no output's status depends on the text's size), then a
    run into each output. Returns the number of runs."""
    if whole_run is None:
        if any(output in SIZE_DECIDES for output in outputs):
            raise ValueError(f"{name}: {outputs} need the run into a pipe read whole")
        text = b""
    else:
        status, text = whole_run
        fail.check(
            status == earned, f"{name}, stdout read whole: status {status}, expected {earned}"
        )
    for output in outputs:
        runner, loses = OUTPUTS[output]
        problem = check(
            f"{name}, stdout {output}",
            runner,
            command,
            env,
            timeout,
            1 if loses(len(text)) else earned,
            clean_stderr,
        )
        fail.check(problem is None, problem)
    return (whole_run is not None) + len(outputs)


def host(sim):
    fail = Failures()
    count = 0
    with tempfile.TemporaryDirectory() as folder:
        for name, scenario, args, earned in HOST_CASES:
            path = pathlib.Path(folder) / "case.scenario"
            path.write_text(scenario)
            command = [sim, str(path), *args]
            done = subprocess.run(
                command, stdin=subprocess.DEVNULL, capture_output=True, timeout=HOST_TIMEOUT
            )
            fail.check(not done.stderr, f"{name}: wrote to standard error: {done.stderr!r}")
            whole_run = (done.returncode, done.stdout)
            count += check_outputs(
                fail, name, command, None, HOST_TIMEOUT, whole_run, earned, OUTPUTS, True
            )
    return fail.report(count)


def wine(prefix, exe, bits, each_output_once=False):
    from wine import own_prefix, wine_env  # only this mode needs Wine

    wine_env.require_bits(bits)
    prefix = own_prefix.take(prefix, wine_env.environment)
    env = wine_env.environment(prefix)
    fail = Failures()
    if each_output_once:
        # The shorter table loses no course and no output of the whole one.
        met = lambda cases, index: {str(case[index]) for case in cases}
        fail.check(
            met(WINE_CASES_EACH_ONCE, 1) == met(WINE_CASES, 1)
            and {o for case in WINE_CASES_EACH_ONCE for o in case[2]} == set(OUTPUTS),
            "WINE_CASES_EACH_ONCE does not meet every course and every output",
        )
    count = 0
    path = wine_env.windows_path(exe)
    folder, _, file_name = path.rpartition("\\")
    by_long_name = ["cmd", "/c", f"{folder}\\{WINE_NAME_PADDING}{file_name}"]
    for name, args, outputs, long_name in WINE_CASES_EACH_ONCE if each_output_once else WINE_CASES:
        program = [*(by_long_name if long_name else [exe]), *args]
        whole_run = None
        if not each_output_once or long_name or any(o in SIZE_DECIDES for o in outputs):
            whole_run = wine_env.run(prefix, program)
        if long_name:
            status, text = whole_run
            # Else the reader that quits could not fail it: its text would
            # leave in one write.
            fail.check(
                len(text) > SINK_BUFFER + 1,
                f"{name}: {len(text)} bytes, expected more than {SINK_BUFFER + 1}",
            )
        count += check_outputs(
            fail,
            name,
            [wine_env.WINE_SH, *program],
            env,
            wine_env.time_limit(WINE_TIMEOUT),
            whole_run,
            0,
            outputs,
            False,
        )
    return fail.report(count)


def main(argv):
    if len(argv) == 3 and argv[1] == "host":
        return host(argv[2])
    if len(argv) >= 4 and argv[1] == "wine":
        bits, each_output_once, options = 64, False, argv[4:]
        while options:
            if options[0] == "--bits" and len(options) > 1 and options[1] in ("32", "64"):
                bits, options = int(options[1]), options[2:]
            elif options[0] == "--each-output-once":
                each_output_once, options = True, options[1:]
            else:
                print(__doc__, file=sys.stderr)
                return 2
        return wine(argv[2], argv[3], bits, each_output_once)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
