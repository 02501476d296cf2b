#!/usr/bin/python3
"""Which source a package is made from and the moment its files carry: the
commit, whether the tracked files differ from it, and SOURCE_DATE_EPOCH.

In a git checkout these come from git (the moment is the commit's time). A
source archive has no git: it carries them in SOURCE_STATE_FILE, written
when the archive was made, so that a rebuild from the unpacked archive packs
the same build-info file and stamps the same moment. SOURCE_DATE_EPOCH set
in the environment names the moment instead, in either case.

usage: source_state.py SOURCE_DIR
prints the state, one "key value" a line, and "origin git|archive|none":
where it came from"""
import os
import pathlib
import shutil
import subprocess
import sys

SOURCE_STATE_FILE = "SOURCE_STATE"
KEYS = ("commit", "changed", "SOURCE_DATE_EPOCH")


class StateError(Exception):
    pass


def git(source, *arguments):
    done = subprocess.run(
        ["git", "-C", str(source), *arguments], capture_output=True, text=True, check=False
    )
    if done.returncode != 0:
        raise StateError(f"git {' '.join(arguments)} failed: {done.stderr.strip()}")
    return done.stdout


def is_own_checkout(source):
    """True when SOURCE is the top of a git work tree, not a folder that
    merely lies inside someone else's repository."""
    if shutil.which("git") is None:
        return False
    done = subprocess.run(
        ["git", "-C", str(source), "rev-parse", "--show-toplevel"],
        capture_output=True,
        text=True,
        check=False,
    )
    if done.returncode != 0:
        return False
    return pathlib.Path(done.stdout.strip()).resolve() == pathlib.Path(source).resolve()


def from_git(source):
    commit = git(source, "rev-parse", "HEAD").strip()
    epoch = git(source, "log", "-1", "--format=%ct", "HEAD").strip()
    changes = git(source, "status", "--porcelain", "--untracked-files=no")
    return {"commit": commit, "changed": "yes" if changes else "no", "SOURCE_DATE_EPOCH": epoch}


def parse(text):
    """The state file's "key value" lines; a missing key is an error, since a
    guess would give another build-info file than the original."""
    state = {}
    for line in text.splitlines():
        key, _, value = line.partition(" ")
        state[key] = value.strip()
    missing = [key for key in KEYS if not state.get(key)]
    if missing:
        raise StateError(f"{SOURCE_STATE_FILE} lacks {', '.join(missing)}")
    return {key: state[key] for key in KEYS}


def format_state(state):
    return "".join(f"{key} {state[key]}\n" for key in KEYS)


def origin(source):
    source = pathlib.Path(source)
    if is_own_checkout(source):
        return "git"
    if (source / SOURCE_STATE_FILE).is_file():
        return "archive"
    return "none"


def source_state(source):
    source = pathlib.Path(source)
    where = origin(source)
    if where == "git":
        state = from_git(source)
    elif where == "archive":
        state = parse((source / SOURCE_STATE_FILE).read_text(encoding="utf-8"))
    else:
        state = {"commit": "unknown", "changed": "unknown", "SOURCE_DATE_EPOCH": None}
    epoch = os.environ.get("SOURCE_DATE_EPOCH", state["SOURCE_DATE_EPOCH"])
    if epoch is None:
        raise StateError(
            f"{source} is neither a git checkout nor an unpacked source archive (no "
            f"{SOURCE_STATE_FILE}): set SOURCE_DATE_EPOCH to the release's moment in seconds "
            "since 1970"
        )
    if not epoch.isdigit():
        raise StateError(f"SOURCE_DATE_EPOCH must be whole seconds since 1970, not {epoch!r}")
    return dict(state, SOURCE_DATE_EPOCH=epoch)


def main():
    if len(sys.argv) != 2:
        print(__doc__.rstrip(), file=sys.stderr)
        return 2
    try:
        state = source_state(sys.argv[1])
        sys.stdout.write(format_state(state) + f"origin {origin(sys.argv[1])}\n")
    except StateError as error:
        print(f"source_state.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
