"""A Wine test's own copy of the prefix it is given, so that tests run side
by side and none changes what another sees: CTest names the copy's folder
in OSKAVEL_OWN_PREFIX (tests/wine/tests.cmake); without it, a test run by
hand works in the prefix it is given, as before.

The copy gets a Wine server of its own, which the test ends when it ends:
at its exit, also when it fails, and when it is told to stop (SIGTERM, as
on an interrupted run, or SIGHUP). What cannot be caught (CTest's timeout
kills with SIGKILL) is ended by the cleanup test of the prefix's fixture
(`prefix.py stop`), and a copy left by such a run is removed when the test
runs again. OSKAVEL_KEEP_PREFIX=1 keeps the copy for a look afterwards."""
import atexit
import os
import pathlib
import shutil
import signal
import subprocess

from wine import prefix_template

OWN_PREFIX = "OSKAVEL_OWN_PREFIX"
KEEP = "OSKAVEL_KEEP_PREFIX"


def keeping():
    """Whether the caller asked to keep the tests' prefixes for a look."""
    return os.environ.get(KEEP) == "1"


def discard(copy, env, keep=False):
    """Ends the copy's Wine server and removes the copy (keeps it with keep)."""
    copy = pathlib.Path(copy)
    if not copy.exists():
        return
    prefix_template.end_server(copy, env)
    if not keep:
        prefix_template.remove_server_folder(copy)
        shutil.rmtree(copy, ignore_errors=True)


def refuse_template(prefix):
    """Stops a test under CTest that is about to run Wine in a kept template
    itself, having taken no copy (a script that parses its options without
    wine_env.argument_parser): it would change what every later copy gets."""
    if os.environ.get(OWN_PREFIX) and (pathlib.Path(prefix) / prefix_template.RECORD).exists():
        raise SystemExit(
            f"FAIL {prefix} is the kept prefix that the tests copy; a test works in its own "
            "copy (wine_env.argument_parser, or own_prefix.take for a script of its own)"
        )


def skip_note(copies):
    """The note beside the folder of a build's copies, COPIES, by which the
    fixture that makes their template says that it skipped the making, and
    why (`prefix.py make`): the one reason for a test to find its template
    not made."""
    copies = pathlib.Path(copies)
    return copies.parent / f"{copies.name}.skipped"


def take(template, environment):
    """The prefix the test is to work in: its own copy of TEMPLATE where
    CTest names one, else TEMPLATE itself. ENVIRONMENT(prefix) is the
    environment of a Wine call on a prefix. A template whose making the
    fixture skipped, on a machine that cannot run it, is not copied: the
    test's own checks skip it, or setting a platform finds no prefix. One
    not made for any other reason (its making failed, or another build's
    fixture is making it anew and failed) fails the test: a test that went
    on would run Wine in an empty folder."""
    named = os.environ.get(OWN_PREFIX)
    if not named:
        return template
    copy = pathlib.Path(named).resolve()
    env = environment(copy)
    discard(copy, env)  # left by a run that was killed
    # Before copying: a copy cut short, or not made at all, goes too.
    keep = keeping()
    atexit.register(discard, copy, env, keep)

    def stop(number, _frame):
        discard(copy, env, keep)
        raise SystemExit(128 + number)

    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, stop)
    try:
        # Under the template's lock, which a making holds: a template that
        # another build's fixture is making anew is waited for, not seen
        # half made.
        prefix_template.copy(template, copy)
    except prefix_template.NotMade as not_made:
        note = skip_note(copy.parent)
        if note.is_file():
            return str(copy)
        raise SystemExit(
            f"FAIL {not_made}, and its fixture did not skip making it (no {note}): "
            "its making failed, or it was removed while the tests ran"
        )
    # One server for the whole test: otherwise each Wine call pays for
    # starting it anew (seconds instead of a tenth). Its own output goes
    # nowhere, so that no caller waits on a pipe that it holds open.
    subprocess.run(
        [prefix_template.WINESERVER, "-p"],
        env=env,
        check=True,
        timeout=60,
        stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    return str(copy)
