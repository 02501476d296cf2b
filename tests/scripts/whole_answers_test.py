#!/usr/bin/python3
"""The scripts decide from answers they read whole. Each producer that a
decision reads is replaced by one that writes its answer, waits, and then
writes a long run of empty lines: a reader that quits at the first match
(`producer | grep -q` under pipefail) always kills it, and the decision then
goes wrong every time, not now and then. Read whole, the empty lines change
nothing, so every choice must still be the right one:
  ./run.sh picks the 32-bit prefix for a 32-bit Windows (set-platform.sh);
  set-platform.sh apply sees a 32-bit prefix as one (the head of system.reg);
  install-deps.sh adds the i386 architecture only when dpkg lacks it.

usage: whole_answers_test.py"""
import os
import pathlib
import shutil
import sys
import tempfile

from support.failures import Failures
from support.stand_ins import TracedFolder, write_script, write_windows_program

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPTS = ROOT / "scripts"
# Far more than a pipe holds and than grep reads before it looks at a line,
# so whatever comes after the answer meets a reader that has gone.
PADDING_BYTES = 1 << 20

# The real program's answer, a pause, then the padding. An answer that is
# empty or a failure is passed on as it is. The padding is written by this
# very process (exec), so a closed pipe kills the producer as it would kill
# the real one.
SLOW_PRODUCER = """#!/usr/bin/env bash
answer=$(mktemp)
"{real}" "$@" >"$answer"
status=$?
cat "$answer"
if [ "$status" != 0 ] || [ ! -s "$answer" ]; then rm -f "$answer"; exit "$status"; fi
rm -f "$answer"
sleep 0.1
exec cat "{padding}"
"""


class Workshop(TracedFolder):
    """Stand-ins, among them slow producers, and the padding they write."""

    def __init__(self, folder):
        super().__init__(folder)
        self.padding = folder / "padding"
        self.padding.write_bytes(b"\n" * PADDING_BYTES)

    def slow(self, path, real):
        return write_script(path, SLOW_PRODUCER.format(real=real, padding=self.padding))


def run_sh_tree(shop):
    """A copy of run.sh over stand-in scripts: set-platform.sh answers
    through the slow producer, says every platform can run here and only
    notes an apply; the rest only note their calls, and wine.sh prints a
    line as the program would."""
    tree = shop.folder / "tree"
    (tree / "scripts").mkdir(parents=True)
    shutil.copy2(ROOT / "run.sh", tree / "run.sh")
    for name in ("install-deps.sh", "setup-emulation.sh", "build.sh", "make-prefix.sh"):
        shop.recorder(tree / "scripts" / name)
    shop.recorder(tree / "scripts" / "wine.sh", 'echo "the program\'s line"\n')
    write_windows_program(tree / "given" / "oskavel.exe")
    shop.slow(tree / "scripts" / "answers.sh", SCRIPTS / "set-platform.sh")
    apply = shop.recorder(tree / "scripts" / "apply.sh")
    write_script(
        tree / "scripts" / "set-platform.sh",
        f"""#!/usr/bin/env bash
case "$1" in
  runnable) exit 0 ;;
  apply) exec "{apply}" "$@" ;;
esac
exec "{tree / 'scripts' / 'answers.sh'}" "$@"
""",
    )
    return tree


# ./run.sh /batch: (name, environment, prefix under the prefixes' folder,
# WINEARCH, exe under the tree, whether it builds)
RUN_CASES = [
    (
        "32-bit Windows",
        {"OSKAVEL_WINDOWS": "winxp"},
        "build/run-prefix32",
        "win32",
        "build/win32/oskavel.exe",
        True,
    ),
    (
        "another 32-bit Windows",
        {"OSKAVEL_WINDOWS": "win2008-x86"},
        "build/run-prefix32",
        "win32",
        "build/win32/oskavel.exe",
        True,
    ),
    (
        "64-bit Windows",
        {"OSKAVEL_WINDOWS": "win10"},
        "build/run-prefix",
        "",
        "build/win32/oskavel.exe",
        True,
    ),
    (
        "64-bit build",
        {"OSKAVEL_BUILD": "win64", "OSKAVEL_WINDOWS": "win7"},
        "build/run-prefix",
        "",
        "build/win64/oskavel.exe",
        True,
    ),
    (
        "exe and prefixes named",
        {
            "OSKAVEL_WINDOWS": "win10-x86",
            "OSKAVEL_EXE": "given/oskavel.exe",
            "OSKAVEL_PREFIXES": "elsewhere",
        },
        "elsewhere/run-prefix32",
        "win32",
        "given/oskavel.exe",
        False,
    ),
]


def check_run_sh(shop, fail):
    tree = run_sh_tree(shop)
    for name, env, prefix, arch, exe, builds in RUN_CASES:
        env = {
            key: str(tree / value) if key in ("OSKAVEL_EXE", "OSKAVEL_PREFIXES") else value
            for key, value in env.items()
        }
        # Any file does for Wine's loader: the stand-in wine.sh starts none.
        env["OSKAVEL_WINE64"] = str(tree / "run.sh")
        done = shop.run([str(tree / "run.sh"), "/batch"], env)
        calls = shop.calls()
        where = f"WINEPREFIX={tree / prefix} WINEARCH={arch}"
        expected = f"wine.sh {tree / exe} /batch {where}"
        if (
            done.returncode != 0
            or done.stdout != "the program's line\n"
            or calls[-1:] != [expected]
        ):
            fail(
                f"run.sh, {name}: status {done.returncode}, stdout {done.stdout!r}, last call "
                f"{calls[-1:]}, expected 0, the program's line and {expected!r}\n{done.stderr}"
            )
        made = [call for call in calls if call.startswith("make-prefix.sh ")]
        if made != [f"make-prefix.sh {tree / prefix} {where}"]:
            fail(f"run.sh, {name}: made the prefixes {made}, expected {tree / prefix}")
        built = any(call.startswith("build.sh ") for call in calls)
        if built != builds:
            fail(f"run.sh, {name}: built {built}, expected {builds}: {calls}")


# The head of a prefix's registry, as Wine writes it.
REGISTRY = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch={arch}\n"

# set-platform.sh apply PREFIX win32 NAME, Wine a stand-in that does nothing:
# (name, the prefix's arch, platform)
WIDTH_CASES = [
    ("32-bit Windows in a 32-bit prefix", "win32", "winxp"),
    ("64-bit Windows in a 64-bit prefix", "win64", "win10"),
]


def check_prefix_width(shop, fail):
    tools = shop.folder / "slow-head"
    tools.mkdir()
    shop.slow(tools / "head", shutil.which("head"))
    for name, arch, platform in WIDTH_CASES:
        prefix = shop.folder / f"prefix-{arch}"
        prefix.mkdir()
        # More lines than a reader of the head looks at, so that a head of
        # the file has more to write after the answer too.
        (prefix / "system.reg").write_text(REGISTRY.format(arch=arch) + "[Software]\n" * 20)
        done = shop.run(
            [str(SCRIPTS / "set-platform.sh"), "apply", str(prefix), "win32", platform],
            {"PATH": f"{tools}:{os.environ['PATH']}", "OSKAVEL_WINE64": "/bin/true"},
        )
        state = prefix / "oskavel-platform"
        recorded = state.read_text() if state.exists() else None
        if (done.returncode, recorded) != (0, platform + "\n"):
            fail(
                f"apply, {name}: status {done.returncode}, records {recorded!r}, expected 0 and "
                f"{platform!r}\n{done.stderr}"
            )


# install-deps.sh --emu with wine32:i386 missing: (name, dpkg's foreign
# architectures, whether it adds i386)
FOREIGN_CASES = [
    ("i386 already there", "i386\n", False),
    ("i386 after another", "armhf\ni386\n", False),
    ("another only", "armhf\n", True),
    ("none", "", True),
]


def install_tools(shop):
    tools = shop.folder / "install-tools"
    tools.mkdir()
    write_script(
        tools / "dpkg-query",
        f"""#!/usr/bin/env bash
# Each package installed for this machine's architecture, libicu72 for
# i386 as well, as dpkg answers once i386 is added.
case "${{*: -1}}" in
  wine32:i386) ;;
  libicu72) printf 'amd64 installed\ni386 installed\n' ;;
  *) printf 'amd64 installed\n' ;;
esac
""",
    )
    write_script(tools / "id", "#!/bin/sh\necho 0\n")
    shop.recorder(tools / "apt-get")
    write_script(tools / "foreign", '#!/bin/sh\nprintf %s "$FOREIGN"\n')
    shop.slow(tools / "foreign-slowly", tools / "foreign")
    shop.recorder(tools / "add-architecture")
    write_script(
        tools / "dpkg",
        f"""#!/usr/bin/env bash
case "$1" in
  --print-architecture) echo amd64; exit 0 ;;
  --print-foreign-architectures) exec "{tools / 'foreign-slowly'}" ;;
  --add-architecture) exec "{tools / 'add-architecture'}" "$2" ;;
esac
exit 2
""",
    )
    return tools


def check_install_deps(shop, fail):
    tools = install_tools(shop)
    for name, foreign, adds in FOREIGN_CASES:
        done = shop.run(
            [str(SCRIPTS / "install-deps.sh"), "--emu"],
            {"FOREIGN": foreign, "PATH": f"{tools}:{os.environ['PATH']}"},
        )
        recorded = shop.calls()
        calls = [call.split()[:2] for call in recorded]
        added = ["add-architecture", "i386"] in calls
        if any("libicu72" in call.split() for call in recorded):
            fail(f"install-deps.sh, {name}: installs libicu72, which both architectures have")
        if done.returncode != 0 or added != adds:
            fail(
                f"install-deps.sh, {name}: status {done.returncode}, added i386 {added}, expected 0 "
                f"and {adds}: {calls}\n{done.stderr}"
            )


def main():
    failures = Failures()
    with tempfile.TemporaryDirectory() as name:
        shop = Workshop(pathlib.Path(name))
        check_run_sh(shop, failures.add)
        check_prefix_width(shop, failures.add)
        check_install_deps(shop, failures.add)
    return failures.report()


if __name__ == "__main__":
    sys.exit(main())
