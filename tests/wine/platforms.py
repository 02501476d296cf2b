"""The Windows platforms of scripts/platforms.txt, as the Wine tests see
them: what each promises, whether this machine can run it, and how a prefix
is made to pretend it. scripts/set-platform.sh, which ./run.sh uses too, is
the one reader of the table; this asks it."""
import pathlib
import subprocess
import sys
from dataclasses import dataclass

import wine_env

SET_PLATFORM = str(pathlib.Path(__file__).resolve().parents[2] / "scripts" / "set-platform.sh")


@dataclass(frozen=True)
class Platform:
    name: str
    windows: int  # the Windows's own width: 32 or 64
    builds: str
    setting: str
    program: str
    build: int | None  # written over Wine's own build number, or None
    product_type: str | None
    purpose: str
    major: int
    minor: int


def describe(name):
    """The platform's row of the table."""
    done = subprocess.run(
        [SET_PLATFORM, "describe", name], capture_output=True, text=True, timeout=60
    )
    if done.returncode != 0:
        raise RuntimeError(done.stderr.strip())
    row = wine_env.parse_answers(done.stdout)
    optional = lambda value: None if value == "-" else value
    return Platform(
        row["name"],
        int(row["windows"]),
        row["builds"],
        row["setting"],
        row["program"],
        None if row["build"] == "-" else int(row["build"]),
        optional(row["type"]),
        row["purpose"],
        int(row["major"]),
        int(row["minor"]),
    )


def require_runnable(names):
    """Exits with the skip status, saying why, when this machine cannot run
    one of the platforms (a 32-bit Windows needs 32-bit programs natively);
    an unknown name fails the test."""
    for name in names:
        wine_env.skip_unless([SET_PLATFORM, "runnable", name], 1)


def apply(prefix, bits, name):
    """Makes the prefix pretend the platform; raises when that fails."""
    wine_env.own_prefix.refuse_template(prefix)
    done = subprocess.run(
        [SET_PLATFORM, "apply", str(prefix), f"win{bits}", name],
        capture_output=True,
        text=True,
        timeout=wine_env.time_limit(300),
    )
    if done.returncode != 0:
        raise RuntimeError(f"set-platform.sh apply {name}: {done.stderr.strip()}")
    if done.stderr:  # a call made again, and why
        print(done.stderr, end="", file=sys.stderr)
