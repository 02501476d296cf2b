#!/usr/bin/python3
"""Who may run a 32-bit Windows, told by the machine: runs-32bit-natively.sh
blames a binfmt_misc entry only when it is on and claims 32-bit x86
programs; ./run.sh refuses a 32-bit Windows with status 2 and the reason
before it installs, builds or starts anything, and the 64-bit build too, and
so every setting it cannot run with (a platform name that is no word, a
relative prefixes folder, an exe that is no Windows program, whose start
would put Wine's words on standard output); set-platform.sh never applies a
platform to a prefix of the other width.
binfmt_misc is read from stand-in folders, so every case means the same on
any machine; where it cannot be read, the answer is the machine's all the
same.

usage: windows32_choice_test.py"""
import os
import pathlib
import re
import subprocess
import sys
import tempfile

from support.failures import Failures

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPTS = ROOT / "scripts"
I386_HOME = SCRIPTS / "i386-elf.sh"


def i386_header():
    """The magic and mask of scripts/i386-elf.sh, which the scripts source."""
    values = dict(re.findall(r"^(i386_magic|i386_mask)=([0-9a-f]+)$", I386_HOME.read_text(), re.M))
    return values["i386_magic"], values["i386_mask"]


# The entry that scripts/setup-emulation.sh registers.
I386 = "magic {}\nmask {}\n".format(*i386_header())
ARM = (
    "magic 7f454c4601010100000000000000000002002800\n"
    "mask ffffffffffffff00fffffffffffffffffeffffff\n"
)

# (name, binfmt_misc's status, entry's state, its matching lines, whether
# the entry is blamed for 32-bit programs)
BINFMT_CASES = [
    ("enabled i386 entry", "enabled", "enabled", I386, True),
    ("disabled i386 entry", "enabled", "disabled", I386, False),
    ("binfmt_misc switched off", "disabled", "enabled", I386, False),
    ("entry for ARM programs", "enabled", "enabled", ARM, False),
    ("entry for a file name extension", "enabled", "enabled", "extension .exe\n", False),
    ("i386 magic at another offset", "enabled", "enabled", "offset 4\n" + I386, False),
]


def binfmt_folder(folder, status, state, matching):
    folder.mkdir(exist_ok=True)
    (folder / "status").write_text(status + "\n")
    (folder / "register").write_text("")
    offset = "" if matching.startswith("offset") else "offset 0\n"
    (folder / "stand-in-qemu").write_text(
        f"{state}\ninterpreter /opt/stand-in/qemu-i386\nflags: F\n{offset}{matching}"
    )
    return folder


def run(command, binfmt, **env):
    return subprocess.run(
        command,
        env=dict(os.environ, OSKAVEL_BINFMT_MISC=str(binfmt), **env),
        capture_output=True,
        text=True,
        timeout=60,
        cwd=ROOT,
    )


def check_binfmt(folder, fail):
    for name, status, state, matching, blamed in BINFMT_CASES:
        binfmt = binfmt_folder(folder / name.replace(" ", "-"), status, state, matching)
        done = run([str(SCRIPTS / "runs-32bit-natively.sh")], binfmt)
        said_blamed = done.returncode == 1 and "/opt/stand-in/qemu-i386" in done.stderr
        if said_blamed != blamed:
            fail(f"runs-32bit-natively.sh, {name}: status {done.returncode}, said {done.stderr!r}")
        if blamed and "binfmt_misc entry stand-in-qemu" not in done.stderr:
            fail(f"runs-32bit-natively.sh, {name}: the entry is not named: {done.stderr!r}")


def check_unread_binfmt(folder, fail):
    """Where binfmt_misc is not mounted (a container, a chroot), the kernel's
    entries still apply: the answer is the same as where they can be read."""
    folder.mkdir()
    answers = {
        where: run([str(SCRIPTS / "runs-32bit-natively.sh")], binfmt)
        for where, binfmt in [("read", "/proc/sys/fs/binfmt_misc"), ("unread", folder)]
    }
    if answers["read"].returncode != answers["unread"].returncode:
        fail(
            "runs-32bit-natively.sh answers otherwise where binfmt_misc is not mounted: "
            + "; ".join(
                f"{where}: {done.returncode} {done.stderr!r}" for where, done in answers.items()
            )
        )


# ./run.sh: (name, environment, words its stderr must hold)
RUN_CASES = [
    (
        "32-bit Windows under emulation",
        {"OSKAVEL_WINDOWS": "winxp"},
        ["'winxp' is a 32-bit Windows", "/opt/stand-in/qemu-i386"],
    ),
    (
        "64-bit build on a 32-bit Windows",
        {"OSKAVEL_BUILD": "win64", "OSKAVEL_WINDOWS": "win7-x86"},
        ["cannot run on 'win7-x86'", "a 32-bit Windows runs only 32-bit programs"],
    ),
    (
        "64-bit build given old answers",
        {"OSKAVEL_BUILD": "win64", "OSKAVEL_WINDOWS": "app-win98"},
        ["cannot run on 'app-win98'", "32-bit programs only"],
    ),
    (
        "platform name of two lines",
        {"OSKAVEL_WINDOWS": "win10\nwin7"},
        ["Unknown Windows platform $'win10\\nwin7'", "server2022-dc"],
    ),
    (
        "platform name with an escape",
        {"OSKAVEL_WINDOWS": "win1\\060"},
        ["Unknown Windows platform 'win1\\060'", "server2022-dc"],
    ),
    (
        "relative prefixes folder",
        {"OSKAVEL_PREFIXES": "relative/prefixes"},
        ["OSKAVEL_PREFIXES must be an absolute path", "relative/prefixes"],
    ),
    (
        "exe that is a text file",
        {"OSKAVEL_EXE": str(ROOT / "README.md")},
        ["OSKAVEL_EXE is no Windows program", "README.md"],
    ),
    ("exe missing", {"OSKAVEL_EXE": "/nonexistent/oskavel.exe"}, ["no Windows program"]),
]


def check_run_sh(folder, fail):
    binfmt = binfmt_folder(folder / "emulated", "enabled", "enabled", I386)
    # Anything that ran would leave a trace: an installer, a build, a Wine
    # loader, each a stand-in that writes its name here.
    trace = folder / "trace"
    bin_folder = folder / "bin"
    bin_folder.mkdir()
    for tool in ("apt-get", "cmake", "wine64"):
        (bin_folder / tool).write_text(f"#!/bin/sh\necho {tool} >>{trace}\n")
        (bin_folder / tool).chmod(0o755)
    for name, env, words in RUN_CASES:
        done = run(
            [str(ROOT / "run.sh"), "/batch"],
            binfmt,
            PATH=f"{bin_folder}:{os.environ['PATH']}",
            OSKAVEL_WINE64=str(bin_folder / "wine64"),
            **env,
        )
        if done.returncode != 2 or done.stdout:
            fail(
                f"run.sh, {name}: status {done.returncode}, stdout {done.stdout!r}, expected 2 and none"
            )
        for word in words:
            if word not in done.stderr:
                fail(f"run.sh, {name}: stderr lacks {word!r}:\n{done.stderr}")
        if trace.exists():
            fail(f"run.sh, {name}: ran {trace.read_text().split()} before refusing")
            trace.unlink()


# set-platform.sh apply: (name, first lines of the prefix's system.reg, platform)
WIDTH_CASES = [
    ("32-bit Windows, 64-bit prefix", "WINE REGISTRY Version 2\n\n#arch=win64\n", "winxp"),
    ("64-bit Windows, 32-bit prefix", "WINE REGISTRY Version 2\n\n#arch=win32\n", "win10"),
]


def check_widths(folder, fail):
    for name, registry, platform in WIDTH_CASES:
        prefix = folder / name.replace(" ", "-").replace(",", "")
        prefix.mkdir()
        (prefix / "system.reg").write_text(registry)
        # A loader that fails: apply must stop before it calls Wine at all.
        done = run(
            [str(SCRIPTS / "set-platform.sh"), "apply", str(prefix), "win32", platform],
            folder,
            OSKAVEL_WINE64="/bin/false",
        )
        if done.returncode != 2 or "-bit prefix" not in done.stderr:
            fail(f"apply, {name}: status {done.returncode}, said {done.stderr!r}")
        if (prefix / "oskavel-platform").exists():
            fail(f"apply, {name}: the prefix records a platform")


def main():
    failures = Failures()
    with tempfile.TemporaryDirectory() as name:
        folder = pathlib.Path(name)
        check_binfmt(folder, failures.add)
        check_unread_binfmt(folder / "unmounted", failures.add)
        check_run_sh(folder, failures.add)
        check_widths(folder, failures.add)
    return failures.report()


if __name__ == "__main__":
    sys.exit(main())
