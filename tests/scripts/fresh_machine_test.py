#!/usr/bin/python3
"""fresh-machine.sh leaves nothing behind, however a step ends: a command
inside the root that fails, and a run interrupted (SIGINT, SIGTERM) while a
command and a process it started in the background still run. Each time no
mount of the run is left, no process of it still runs, the run's copy is
gone and its log stays, naming the step. It runs over a root of a few files
(bash, env, sleep and their libraries) and a clone whose ./run.sh is a
stand-in, so no Debian root is made and nothing is installed. Skipped where
this machine cannot: not root, or no mount and pid namespaces.

usage: fresh_machine_test.py"""
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from support.failures import Failures
from support.stand_ins import TracedFolder, write_script

ROOT = pathlib.Path(__file__).resolve().parents[2]
SKIPPED = 77
SLEEPER = "987"  # what the processes left running inside sleep, to find them


def tiny_root(folder):
    """A root that runs bash, env and sleep: the programs, their libraries
    at their own paths, and Debian's links from /bin and /lib to /usr."""
    for name in ("proc", "sys", "dev", "tmp", "root", "usr/bin"):
        (folder / name).mkdir(parents=True, exist_ok=True)
    for name in ("bin", "lib", "lib64", "sbin"):
        (folder / name).symlink_to(f"usr/{name}")
    programs = [shutil.which(name) for name in ("bash", "env", "sleep")]
    files = set(programs)
    for program in programs:
        listed = subprocess.run(["ldd", program], capture_output=True, text=True, check=True)
        files.update(word for word in listed.stdout.split() if word.startswith("/"))

    def inside(path):
        path = pathlib.PurePath(path).relative_to("/")
        return folder / ("usr" if path.parts[0] != "usr" else "") / path

    for name in files:
        for path in {inside(os.path.realpath(name)), inside(name)}:
            path.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(os.path.realpath(name), path)
    # The .NET SDK that fresh-machine.sh gives a root it keeps: a stand-in,
    # so that no case puts the machine's own in.
    (folder / "usr/share/dotnet").mkdir(parents=True)
    write_script(folder / "usr/share/dotnet/dotnet", "#!/bin/sh\nexit 0\n")
    return folder


def project(folder, run_sh):
    """A clone's source: the scripts that fresh-machine.sh runs, a stand-in
    installer, and a ./run.sh of the case's own, committed."""
    (folder / "scripts").mkdir(parents=True)
    for name in ("fresh-machine.sh", "in-root.sh"):
        shutil.copy2(ROOT / "scripts" / name, folder / "scripts" / name)
    write_script(folder / "scripts/install-deps.sh", "#!/bin/sh\nexit 0\n")
    write_script(folder / "run.sh", f"#!/bin/bash\n{run_sh}")
    identity = ["-c", "user.name=test", "-c", "user.email=test@example.org"]
    for step in (["init", "-q"], ["add", "-A"], [*identity, "commit", "-q", "-m", "stand-in"]):
        subprocess.run(["git", "-C", str(folder), *step], check=True, capture_output=True)
    return folder


STARTS = ": >/root/started; sleep " + SLEEPER + " & sleep " + SLEEPER + "\n"

# (name, the stand-in ./run.sh, the signal sent once it has started, status,
# words fresh-machine.sh's stderr must hold)
CASES = [
    ("command fails", "echo no Wine here >&2; exit 3\n", None, 1, ["FAILED at ./run.sh"]),
    # What a command leaves running (a Wine server saving its registry)
    # ends on its own before the step does, as on a machine of its own.
    (
        "command leaves a process running",
        "(sleep 1; echo the process left running ended >&2) & exit 3\n",
        None,
        1,
        ["the process left running ended"],
    ),
    ("interrupted", STARTS, signal.SIGINT, 130, ["interrupted"]),
    ("ended", STARTS, signal.SIGTERM, 143, ["ended"]),
]


def sleepers():
    """The processes that sleep as the stand-in's do."""
    found = []
    for entry in pathlib.Path("/proc").iterdir():
        try:
            if (entry / "cmdline").read_bytes().split(b"\0")[1:2] == [SLEEPER.encode()]:
                found.append(entry.name)
        except (OSError, IndexError):
            pass
    return found


def left_behind(runs):
    """What of the run is still there besides its log: mounts, processes, files."""
    mountinfo = pathlib.Path("/proc/self/mountinfo").read_text().splitlines()
    mounts = [line for line in mountinfo if str(runs) in line]
    files = [path.name for path in runs.iterdir() if path.suffix != ".log"]
    return mounts, sleepers(), files


def run_case(folder, base, case, fail):
    name, run_sh, sent, expected, words = case
    tree = TracedFolder(project(folder / "project", run_sh))
    runs = folder / "runs"
    env = {"OSKAVEL_FRESH_CACHE": str(base), "OSKAVEL_FRESH_RUNS": str(runs)}
    command = [str(tree.folder / "scripts/fresh-machine.sh")]
    if sent is None:
        done = tree.run(command, env)
        status, stderr = done.returncode, done.stderr
    else:
        process = subprocess.Popen(
            command,
            env=dict(os.environ, **env),
            stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE,
            text=True,
        )
        deadline = time.monotonic() + 30
        while not list(runs.glob("run.*/upper/data/root/started")) and time.monotonic() < deadline:
            time.sleep(0.1)
        process.send_signal(sent)
        stderr = process.communicate(timeout=30)[1]
        status = process.returncode
    missing = [word for word in ["./run.sh", *words] if word not in stderr]
    logs = list(runs.glob("*.log"))
    kept = len(logs) == 1 and "== ./run.sh" in logs[0].read_text()
    mounts, processes, files = left_behind(runs)
    if status != expected or missing or not kept or mounts or processes or files:
        fail(
            f"fresh-machine.sh, {name}: status {status}, expected {expected}; stderr "
            f"lacks {missing}; log kept {kept}; left mounts {mounts}, processes {processes}, "
            f"files {files}:\n{stderr}"
        )


def can_run():
    if os.getuid() != 0:
        return "fresh-machine.sh runs as root only"
    try:
        subprocess.run(
            ["unshare", "--mount", "--pid", "--fork", "true"],
            check=True,
            capture_output=True,
            timeout=30,
        )
    except (OSError, subprocess.SubprocessError) as error:
        return f"this machine makes no mount or pid namespaces here ({error})"
    return None


def main():
    reason = can_run()
    if reason:
        print(f"SKIPPED: {reason}")
        return SKIPPED
    failures = Failures()
    with tempfile.TemporaryDirectory() as name:
        folder = pathlib.Path(name)
        base = folder / "cache"
        tiny_root(base / "debian12-root")
        for case in CASES:
            run_case(folder / case[0].replace(" ", "-"), base, case, failures.add)
    return failures.report()


if __name__ == "__main__":
    sys.exit(main())
