#!/usr/bin/python3
"""The Wine tests' prefixes, over stand-ins for Wine (no Wine runs here):

- a copy shares only the template's program images; its registry, its
  other files and its folders are its own, so that a test's platform switch
  or planted value never reaches the template or another test;
- the template is kept while it is current and made anew when it is
  missing, half made, made for another run of ./test.sh, or when a file
  that copies share with it was written into;
- a making that does not end in time has what it started killed, the
  template's Wine server ended and the half-made template removed, and
  fails;
- a test's copy has its Wine server ended and is removed however the test
  ends: at its exit, when it fails, and when it is told to stop (SIGTERM),
  and kept (its server ended all the same) when asked to;
- a test finds its template not made only when its fixture skipped the
  making, and fails otherwise; one that starts while the template is being
  made waits for it and copies it;
- the copies a killed test left are ended and removed by `prefix.py stop`,
  their servers' temporary folders with them;
- under CTest, a test that took no copy is stopped before Wine runs in the
  template or a platform is set there.

usage: prefix_copies_test.py"""
import fcntl
import os
import pathlib
import signal
import subprocess
import sys
import tempfile
import textwrap
import time

from support.failures import Failures

# The Wine tests' modules find each other by their folder, as when they run.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "wine"))
import platforms  # noqa: E402
import prefix  # noqa: E402
import wine_env  # noqa: E402
from wine import own_prefix, prefix_template  # noqa: E402

# A made prefix as make-prefix.sh leaves it, in small.
IMAGE = b"MZ" + b"\0" * 62
PREFIX_FILES = {
    "system.reg": b"WINE REGISTRY Version 2\n#arch=win64\n",
    "user.reg": b"WINE REGISTRY Version 2\n",
    "drive_c/windows/system32/kernel32.dll": IMAGE,
    "drive_c/windows/syswow64/cmd.exe": IMAGE,
    "drive_c/windows/win.ini": b"[windows]\n",
    "drive_c/windows/system32/drivers/etc/hosts": b"127.0.0.1 localhost\n",
    "oskavel-prefix-made": b"",
    "oskavel-prefix.log": b"first boot\n",
    "wineserver": b"wine-abcdef",
}
SHARED = ["drive_c/windows/system32/kernel32.dll", "drive_c/windows/syswow64/cmd.exe"]

# A make-prefix.sh that lays out the small prefix, or fails with words when
# its FAIL file is there; each making is counted in its MADE file. With its
# HANG file there, it never ends: its first boot has started a helper (its
# process number in HELPER) and the prefix's server, whose temporary folder
# the prefix names.
MAKE_PREFIX = textwrap.dedent(
    """\
    #!/bin/sh
    here=$(dirname "$0")
    [ -f "$here/FAIL" ] && { echo "the first boot failed"; exit 1; }
    if [ -f "$here/HANG" ]; then
      mkdir -p "$2"
      echo wine-Hung >"$2/wineserver"
      mkdir "$TMPDIR/wine-Hung"
      sleep 30 &
      echo $! >"$here/HELPER"
      echo "first boot started"
      sleep 30
    fi
    echo made >>"$here/MADE"
    prefix=$2
    mkdir -p "$prefix/dosdevices"
    ln -s ../drive_c "$prefix/dosdevices/c:"
    ln -s / "$prefix/dosdevices/z:"
    cp -R "$here/layout/." "$prefix/"
    """
)
# A wineserver that notes each call, its flag and the prefix, and starting
# makes its folder in the temporary folder, named in the prefix, as
# Debian's Wine does.
WINESERVER = textwrap.dedent(
    """\
    #!/bin/sh
    echo "$1 $WINEPREFIX" >>"$(dirname "$0")/SERVER"
    if [ "$1" = -p ]; then
      mkdir "$TMPDIR/wine-StandIn"
      echo wine-StandIn >"$WINEPREFIX/wineserver"
    fi
    """
)


def stand_ins(folder):
    """The folder with the stand-in scripts; returns it."""
    scripts = folder / "scripts"
    (scripts / "layout").mkdir(parents=True)
    for name, content in PREFIX_FILES.items():
        path = scripts / "layout" / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(content)
    for name, content in (("make-prefix.sh", MAKE_PREFIX), ("wineserver", WINESERVER)):
        (scripts / name).write_text(content)
        (scripts / name).chmod(0o755)
    for name in ("wine.sh", "wine-env.sh"):
        (scripts / name).write_text(f"# stand-in {name}\n")
    return scripts


def use_stand_ins(scripts):
    prefix_template.SCRIPTS = scripts
    prefix_template.WINESERVER = str(scripts / "wineserver")


def makings(scripts):
    made = scripts / "MADE"
    return len(made.read_text().splitlines()) if made.exists() else 0


def check_copy(fail, template, copy):
    prefix_template.copy(template, copy)
    for name in PREFIX_FILES:
        if name in prefix_template.NOT_COPIED:
            fail.check(not (copy / name).exists(), f"copy: took the template's own {name}")
            continue
        source, target = os.stat(template / name), os.stat(copy / name)
        shared = source.st_ino == target.st_ino
        fail.check(
            shared == (name in SHARED),
            f"copy: {name} {'shared with' if shared else 'apart from'} the template",
        )
        fail.check((copy / name).read_bytes() == PREFIX_FILES[name], f"copy: {name} content")
    fail.check(
        os.readlink(copy / "dosdevices" / "c:") == "../drive_c"
        and os.readlink(copy / "dosdevices" / "z:") == "/",
        "copy: the drive links, as links",
    )
    # What a test does in its copy stays there.
    (copy / "system.reg").write_bytes(b"switched\n")
    (copy / "drive_c" / "windows" / "win.ini").write_bytes(b"changed\n")
    fail.check(
        (template / "system.reg").read_bytes() == PREFIX_FILES["system.reg"]
        and (template / "drive_c" / "windows" / "win.ini").read_bytes() == b"[windows]\n",
        "copy: a change in the copy reached the template",
    )
    fail.check(prefix_template.why_stale(template, 64) is None, "copy: the template went stale")


def rewrite_shared(template):
    path = template / SHARED[0]
    path.write_bytes(IMAGE + b"written in place")


# (name, what happens before the second make, the run's name in the
# environment, whether it is made anew)
STALE_CASES = [
    ("kept while current", None, None, False),
    ("made anew when half made", lambda t: (t / "oskavel-prefix-made").unlink(), None, True),
    (
        "made anew when its record is gone",
        lambda t: (t / prefix_template.RECORD).unlink(),
        None,
        True,
    ),
    ("made anew when a shared file was written", rewrite_shared, None, True),
    ("made anew for a run of ./test.sh", None, "run 1", True),
    ("kept for the rest of that run", None, "run 1", False),
    ("made anew for the next run", None, "run 2", True),
]


def check_staleness(fail, scripts, template):
    made, words = prefix_template.make(template, 64, dict(os.environ))
    fail.check(made is True and makings(scripts) == 1, f"first make: {made}, {words}")
    for name, change, run, anew in STALE_CASES:
        if change:
            change(template)
        env = dict(os.environ)
        os.environ.pop(prefix_template.FRESH_FOR_RUN, None)
        if run:
            os.environ[prefix_template.FRESH_FOR_RUN] = run
        before = makings(scripts)
        made, words = prefix_template.make(template, 64, env)
        fail.check(
            (made is True) == anew and makings(scripts) == before + anew,
            f"{name}: made {made} ({words}), {makings(scripts) - before} makings",
        )
        fail.check(prefix_template.why_stale(template, 64) is None, f"{name}: stale afterwards")
    os.environ.pop(prefix_template.FRESH_FOR_RUN, None)
    fail.check(
        prefix_template.why_stale(template, 32) is not None, "a 64-bit template taken for 32-bit"
    )
    (scripts / "FAIL").write_text("")
    (template / "oskavel-prefix-made").unlink()
    made, words = prefix_template.make(template, 64, dict(os.environ))
    fail.check(
        made is False and "the first boot failed" in words, f"failed making: {made}, {words}"
    )
    (scripts / "FAIL").unlink()
    made, words = prefix_template.make(template, 64, dict(os.environ))
    fail.check(made is True, f"made again after a failed making: {made}, {words}")


def server_calls(scripts):
    """The stand-in wineserver's calls, "FLAG PREFIX" each, since the last
    clear_server_calls."""
    calls = scripts / "SERVER"
    return calls.read_text().splitlines() if calls.exists() else []


def clear_server_calls(scripts):
    (scripts / "SERVER").unlink(missing_ok=True)


def running(pid):
    """Whether the process runs (a zombie, waiting for its new parent to
    reap it, has ended)."""
    try:
        state = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return False
    return state != "Z"


def check_hung_making(fail, scripts, folder):
    template = folder / "templates" / "hung"
    clear_server_calls(scripts)
    (scripts / "HANG").write_text("")
    timeout, prefix_template.MAKE_TIMEOUT = prefix_template.MAKE_TIMEOUT, 1
    try:
        made, words = prefix_template.make(template, 64, dict(os.environ, TMPDIR=str(folder)))
    finally:
        prefix_template.MAKE_TIMEOUT = timeout
        (scripts / "HANG").unlink()
    fail.check(
        made is False and "first boot started" in words and "did not end within 1 s" in words,
        f"a making that did not end: {made}, {words!r}",
    )
    helper = int((scripts / "HELPER").read_text())
    for _ in range(50):
        if not running(helper):
            break
        time.sleep(0.1)
    else:
        os.kill(helper, signal.SIGKILL)
        fail.add("a making that did not end: the helper it started still runs")
    calls = server_calls(scripts)
    fail.check(f"-k {template}" in calls, f"a making that did not end: server calls {calls}")
    fail.check(not template.exists(), "a making that did not end: the half-made template left")
    fail.check(
        not (folder / "wine-Hung").exists(),
        "a making that did not end: its server's temporary folder left",
    )


# A test that takes its copy, says so, then ends as the case says.
TEST = textwrap.dedent(
    """\
    import os, sys, time
    from wine import own_prefix, prefix_template
    prefix_template.SCRIPTS = prefix_template.pathlib.Path(sys.argv[1])
    prefix_template.WINESERVER = sys.argv[1] + "/wineserver"
    prefix = own_prefix.take(sys.argv[2], lambda p: dict(os.environ, WINEPREFIX=str(p)))
    print(prefix, flush=True)
    if sys.argv[3] == "fails":
        raise SystemExit(1)
    if sys.argv[3] == "is stopped":
        time.sleep(60)
    """
)

# (name, how the test ends, keep, its exit status, whether the copy stays)
ENDING_CASES = [
    ("passes", "passes", None, 0, False),
    ("fails", "fails", None, 1, False),
    ("is stopped", "is stopped", None, 128 + signal.SIGTERM, False),
    ("kept for a look", "passes", "1", 0, True),
]


def check_endings(fail, scripts, template, folder):
    for name, ending, keep, status, stays in ENDING_CASES:
        copy = folder / "copies" / name.replace(" ", "_")
        clear_server_calls(scripts)
        env = dict(os.environ, OSKAVEL_OWN_PREFIX=str(copy), TMPDIR=str(folder))
        env.pop("OSKAVEL_KEEP_PREFIX", None)
        if keep:
            env["OSKAVEL_KEEP_PREFIX"] = keep
        test = subprocess.Popen(
            [sys.executable, "-c", TEST, str(scripts), str(template), ending],
            env=env,
            stdout=subprocess.PIPE,
            text=True,
        )
        said = test.stdout.readline().strip()
        if ending == "is stopped":
            test.send_signal(signal.SIGTERM)
        got = test.wait(timeout=60)
        test.stdout.close()
        fail.check(said == str(copy.resolve()), f"{name}: worked in {said!r}, not its copy")
        fail.check(got == status, f"{name}: exit status {got}, expected {status}")
        calls = server_calls(scripts)
        fail.check(
            calls[:1] == [f"-p {copy.resolve()}"] and f"-k {copy.resolve()}" in calls,
            f"{name}: server calls {calls}, expected it started and ended",
        )
        fail.check(copy.exists() == stays, f"{name}: copy {'gone' if stays else 'left'}")
        server_folder = folder / "wine-StandIn"
        fail.check(
            server_folder.exists() == stays, f"{name}: the server's temporary folder kept or left"
        )
        if server_folder.exists():
            server_folder.rmdir()
    # By hand, without a copy named: the test works in the prefix given.
    env = {k: v for k, v in os.environ.items() if k != "OSKAVEL_OWN_PREFIX"}
    done = subprocess.run(
        [sys.executable, "-c", TEST, str(scripts), str(template), "passes"],
        env=env,
        capture_output=True,
        text=True,
        timeout=60,
    )
    fail.check(done.stdout.strip() == str(template), f"by hand: worked in {done.stdout!r}")


def run_test(scripts, template, copy, ending="passes"):
    env = dict(os.environ, OSKAVEL_OWN_PREFIX=str(copy))
    env.pop("OSKAVEL_KEEP_PREFIX", None)
    return subprocess.Popen(
        [sys.executable, "-c", TEST, str(scripts), str(template), ending],
        env=env,
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT,
        text=True,
    )


# (name, whether its fixture left the note of a skipped making, the test's
# exit status, words of its output)
UNMADE_CASES = [
    ("the making skipped by its fixture", True, 0, "copies-of-unmade/the_making_skipped"),
    ("the making not skipped", False, 1, "FAIL the Wine prefix template"),
]


def check_unmade_template(fail, scripts, folder):
    template = folder / "templates" / "unmade"
    copies = folder / "copies-of-unmade"
    for name, skipped, status, words in UNMADE_CASES:
        clear_server_calls(scripts)
        note = own_prefix.skip_note(copies)
        note.unlink(missing_ok=True)
        if skipped:
            note.write_text("SKIPPED: this machine cannot\n")
        copy = copies / name.replace(" ", "_")
        test = run_test(scripts, template, copy)
        said, _ = test.communicate(timeout=60)
        fail.check(
            test.returncode == status and words in said,
            f"{name}: status {test.returncode}, expected {status} and {words!r}; said {said!r}",
        )
        calls = server_calls(scripts)
        fail.check(not calls, f"{name}: server calls {calls} for a copy not taken")
        fail.check(not copy.exists(), f"{name}: a copy left of a template not made")


def check_waits_for_making(fail, scripts, template, folder):
    """A test that starts while the template is made anew (by another
    build's fixture) finds it gone until the making ends, and must wait."""
    clear_server_calls(scripts)
    copy = folder / "copies" / "started_while_made"
    aside = template.with_name("being-made")
    with prefix_template.locked(template, fcntl.LOCK_EX):
        template.rename(aside)
        test = run_test(scripts, template, copy)
        time.sleep(1.5)  # long enough for the test to reach its copy
        aside.rename(template)
    said, _ = test.communicate(timeout=60)
    calls = server_calls(scripts)
    fail.check(
        test.returncode == 0 and f"-p {copy.resolve()}" in calls,
        f"a test started while its template was made: status {test.returncode}, "
        f"server calls {calls}, said {said!r}",
    )


# (name, OSKAVEL_KEEP_PREFIX, whether the copy and its server's folder stay)
LEFT_CASES = [
    ("left by a killed test", None, False),
    ("left by a killed test, kept for a look", "1", True),
]


def check_left_copies(fail, scripts, folder):
    copies = folder / "left-copies"
    for name, keep, stays in LEFT_CASES:
        clear_server_calls(scripts)
        copy = copies / "wine_killed"
        copy.mkdir(parents=True, exist_ok=True)
        (copy / "system.reg").write_bytes(PREFIX_FILES["system.reg"])
        (copy / "wineserver").write_text("wine-Left\n")
        server_folder = folder / "wine-Left"
        server_folder.mkdir(exist_ok=True)
        os.environ.pop(own_prefix.KEEP, None)
        if keep:
            os.environ[own_prefix.KEEP] = keep
        try:
            prefix.stop(copies, None)
        finally:
            os.environ.pop(own_prefix.KEEP, None)
        calls = server_calls(scripts)
        fail.check(f"-k {copy.resolve()}" in calls, f"{name}: server calls {calls}")
        fail.check(copy.exists() == stays, f"{name}: copy {'gone' if stays else 'left'}")
        fail.check(
            server_folder.exists() == stays,
            f"{name}: the server's temporary folder {'gone' if stays else 'left'}",
        )


# (name, OSKAVEL_OWN_PREFIX set, the prefix used, whether it is refused)
TEMPLATE_USE_CASES = [
    ("a Wine run in the template under CTest", True, "template", True),
    ("a platform set in the template under CTest", True, "platform", True),
    ("a Wine run in the test's copy", True, "copy", False),
    ("a Wine run in the template by hand", False, "template", False),
]


def check_template_use(fail, template, copy):
    for name, under_ctest, use, refused in TEMPLATE_USE_CASES:
        os.environ.pop(own_prefix.OWN_PREFIX, None)
        if under_ctest:
            os.environ[own_prefix.OWN_PREFIX] = str(copy)
        try:
            if use == "platform":
                # Refused before set-platform.sh would start.
                platforms.apply(template, 64, "win10")
            else:
                wine_env.environment(copy if use == "copy" else template)
            stopped = ""
        except SystemExit as stop:
            stopped = str(stop)
        except RuntimeError:
            stopped = ""  # set-platform.sh ran and failed: not refused
        fail.check(
            stopped.startswith("FAIL") == refused,
            f"{name}: {'refused' if stopped else 'let through'}",
        )
    os.environ.pop(own_prefix.OWN_PREFIX, None)


def main():
    fail = Failures()
    with tempfile.TemporaryDirectory() as name:
        folder = pathlib.Path(name)
        # The servers' temporary folders, removed with their prefixes, are here.
        tempfile.tempdir = name
        scripts = stand_ins(folder)
        use_stand_ins(scripts)
        template = folder / "templates" / "windows64"
        check_staleness(fail, scripts, template)
        check_hung_making(fail, scripts, folder)
        check_copy(fail, template, folder / "copy")
        check_template_use(fail, template, folder / "copy")
        check_endings(fail, scripts, template, folder)
        check_unmade_template(fail, scripts, folder)
        check_waits_for_making(fail, scripts, template, folder)
        check_left_copies(fail, scripts, folder)
    return fail.report()


if __name__ == "__main__":
    sys.exit(main())
