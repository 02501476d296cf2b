#!/usr/bin/python3
"""make TEMPLATE [BITS [WINDOWS [COPIES]]]: the prefix that the Wine tests
take their copies of, for programs BITS wide, of a 64-bit Windows or with
WINDOWS 32 of a 32-bit one: kept from an earlier run when it is current,
else made anew (prefix_template.py); with COPIES, the folder of the tests'
copies, a making skipped on a machine that cannot run it leaves a note
beside that folder (own_prefix.skip_note) saying why;
stop COPIES [TEMPLATE]: end the Wine server of every prefix left in the
folder COPIES (by a test that was killed) and remove them; with
TEMPLATE, fail when a file that the copies share with it has changed."""
import contextlib
import io
import pathlib
import shutil
import signal
import sys
import time

import wine_env
from wine import own_prefix, prefix_template


def require_native_32bit():
    """Exits with the skip status, saying why, when this machine's kernel does
    not run 32-bit programs natively: a 32-bit prefix's Wine helpers would all
    run under emulation, which makes it unusable."""
    wine_env.skip_unless([str(wine_env.SCRIPTS / "runs-32bit-natively.sh")], 1)


def require_runnable(bits, windows, copies):
    """Exits with the skip status, saying why, when this machine cannot run
    the prefix; with COPIES, the build's tests find the reason in the note
    beside their folder, and a note of an earlier run is gone otherwise."""
    note = own_prefix.skip_note(copies) if copies else None
    if note:
        note.unlink(missing_ok=True)
    said = io.StringIO()
    try:
        with contextlib.redirect_stdout(said):
            if bits is not None:
                wine_env.require_bits(bits)
            if windows == 32:
                require_native_32bit()
    except SystemExit as stop:
        if note and stop.code == wine_env.SKIPPED:
            note.parent.mkdir(parents=True, exist_ok=True)
            note.write_text(said.getvalue())
        raise
    finally:
        print(said.getvalue(), end="")


def stopped(number, _frame):
    # As an exception, so that a making cut short kills what it started and
    # removes the half-made template (prefix_template.make).
    raise SystemExit(128 + number)


def make(template, bits, windows, copies=None):
    require_runnable(bits, windows, copies)
    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, stopped)
    started = time.monotonic()
    template = pathlib.Path(template).resolve()
    made, words = prefix_template.make(template, windows, wine_env.environment(template))
    if made is False:
        print(words, end="")
        return 1
    print(f"Wine prefix template {template}: {words}, {time.monotonic() - started:.1f} s")
    return 0


def stop(copies, template):
    copies = pathlib.Path(copies)
    left = sorted(copies.iterdir()) if copies.is_dir() else []
    keep = own_prefix.keeping()
    # A test's copy, or a folder of prefixes of a test that starts run.sh:
    # each prefix's server is ended, and unless kept, the folder Debian's
    # Wine made for it in the temporary folder goes with the prefix.
    for registry in [*copies.glob("*/system.reg"), *copies.glob("*/*/system.reg")]:
        own_prefix.discard(registry.parent, wine_env.environment(registry.parent), keep=keep)
    if not keep:
        for copy in left:
            shutil.rmtree(copy, ignore_errors=True)
    if left:
        print(f"ended and removed {len(left)} prefixes left by tests: {[p.name for p in left]}")
    if template is not None:
        changed = prefix_template.changed_shared_files(template)
        if changed:
            print(
                f"FAIL {len(changed)} files that the tests' prefixes share with {template} "
                f"have changed (a test wrote into one): {changed[:5]}; the template is made "
                "anew on the next run"
            )
            return 1
    return 0


def main():
    action, prefix = sys.argv[1], sys.argv[2]
    if action == "make":
        bits = int(sys.argv[3]) if len(sys.argv) > 3 else None
        windows = 32 if sys.argv[4:5] == ["32"] else 64
        return make(prefix, bits, windows, sys.argv[5] if len(sys.argv) > 5 else None)
    if action == "stop":
        return stop(prefix, sys.argv[3] if len(sys.argv) > 3 else None)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
