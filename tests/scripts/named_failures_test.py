#!/usr/bin/python3
"""The scripts name what really failed.
  ./run.sh passes the program's own status through, and ends its own failures
  with statuses of its own: 3 when Wine cannot run the program here (a
  loader still missing once installing has run named as missing, with the
  installer's own words when installing failed; the 64-bit build advised
  only where it could run), 4 when getting ready failed; a loader that
  installing brings is no failure; what its steps print never reaches
  standard output.
  setup-emulation.sh shows what Wine's 32-bit loader said, asks the loader
  alone (not the caller's prefix), and never sets up emulation on a machine
  that runs 32-bit programs natively.
  set-platform.sh takes a platform name only as a whole word of letters,
  digits and '-', else it ends with status 2 and the list of names.
The scripts run in copies of the tree over stand-ins, so nothing is
installed, built, registered with binfmt_misc or started under Wine.

usage: named_failures_test.py"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

from support.failures import Failures
from support.stand_ins import TracedFolder, write_script, write_windows_program

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPTS = ROOT / "scripts"
LIST = ["server2022-dc", "win2003-x86"]  # the list of names, first and last line

# set-platform.sh: (arguments, status, stdout, words its stderr must hold)
SET_PLATFORM_CASES = [
    (["check", "win32", "win10"], 0, "", []),
    (["check", "win32", "win10\nwin7"], 2, "", ["$'win10\\nwin7'", *LIST]),
    (["check", "win64", "win1."], 2, "", ["'win1.'", "server2022-dc"]),
    (["check", "win32", "win10 "], 2, "", ["'win10 '", *LIST]),
    (["width", "win10"], 0, "64\n", []),
    (["width", "win1\\060"], 2, "", ["'win1\\060'", *LIST]),
    (["width", "win7\nwinxp"], 2, "", ["$'win7\\nwinxp'", *LIST]),
    (["describe", "win*"], 2, "", ["'win*'", *LIST]),
    (["runnable", "win1\\060"], 2, "", ["'win1\\060'", *LIST]),
    (["names", "win\\06032"], 2, "", ["usage"]),
    (["names", "win32", "6\\064"], 2, "", ["usage"]),
]


def check_set_platform(fail):
    for args, status, stdout, words in SET_PLATFORM_CASES:
        done = subprocess.run(
            [str(SCRIPTS / "set-platform.sh"), *args], capture_output=True, text=True, timeout=60
        )
        got = (done.returncode, done.stdout)
        missing = [word for word in words if word not in done.stderr]
        if got != (status, stdout) or missing:
            fail(
                f"set-platform.sh {args!r}: (status, stdout) {got}, expected {(status, stdout)}; "
                f"stderr lacks {missing}:\n{done.stderr}"
            )


class Tree(TracedFolder):
    """A copy of some of the tree's scripts, the others stand-ins that note
    their calls in the trace, say something on stdout, and end with the
    status that an environment variable gives."""

    def __init__(self, folder):
        super().__init__(folder)
        (folder / "scripts").mkdir(parents=True)

    def copy(self, *names):
        for name in names:
            shutil.copy2(ROOT / name, self.folder / name)

    def stand_in(self, name, status_variable, extra=""):
        return write_script(
            self.folder / name,
            f"""#!/usr/bin/env bash
echo "{pathlib.Path(name).name} $*" >>"{self.trace}"
echo "{name} says this on stdout"
{extra}exit "${{{status_variable}:-0}}"
""",
        )


def run_sh_tree(folder):
    """run.sh and set-platform.sh's answers as they are; every step of
    getting ready, applying the platform and Wine itself stand-ins."""
    tree = Tree(folder)
    tree.copy("run.sh", "scripts/platforms.txt", "scripts/wine-env.sh")
    shutil.copy2(SCRIPTS / "set-platform.sh", folder / "scripts" / "answers.sh")
    # Wine's 32-bit loader comes with installing for 32-bit programs, as
    # the real scripts install it: install-deps.sh --emu, setup-emulation.sh.
    installs = 'touch "${INSTALLS_WINE32:-/dev/null}"\n'
    for name, variable, extra in [
        (
            "install-deps.sh",
            "INSTALL_STATUS",
            'if [ "${INSTALL_STATUS:-0}" != 0 ]; then echo "missing packages and not root" >&2\n'
            f'elif [ "${{1:-}}" = --emu ]; then {installs}fi\n',
        ),
        ("setup-emulation.sh", "EMULATION_STATUS", installs),
        ("build.sh", "BUILD_STATUS", ""),
        ("make-prefix.sh", "PREFIX_STATUS", ""),
        ("apply.sh", "APPLY_STATUS", ""),
        # Every Windows counts as runnable here.
        ("runs-32bit-natively.sh", "NATIVE_STATUS", ""),
    ]:
        tree.stand_in(f"scripts/{name}", variable, extra)
    write_script(
        folder / "scripts" / "wine.sh",
        f"""#!/usr/bin/env bash
echo "wine.sh $*" >>"{tree.trace}"
echo "the program's line"
exit "${{PROGRAM_STATUS:-0}}"
""",
    )
    write_script(
        folder / "scripts" / "set-platform.sh",
        f"""#!/usr/bin/env bash
[ "$1" = apply ] && exec "{folder / 'scripts' / 'apply.sh'}" "$@"
exec "{folder / 'scripts' / 'answers.sh'}" "$@"
""",
    )
    write_windows_program(folder / "oskavel.exe")
    return tree


LINE = "the program's line\n"
ADVICE = "OSKAVEL_BUILD=win64 ./run.sh"
UNSET = None

# ./run.sh /batch: (name, environment, status, stdout, words its stderr must
# hold, words it must not hold, the last step that ran). Wine's loaders are
# files that exist unless a case says otherwise; {wine32} is a 32-bit loader
# that is missing until something installs it.
RUN_CASES = [
    ("program ends with 0", {}, 0, LINE, [], [], "wine.sh"),
    (
        "32-bit loader missing, installed on first use",
        {"OSKAVEL_WINE32": "{wine32}", "INSTALLS_WINE32": "{wine32}"},
        0,
        LINE,
        [],
        [],
        "wine.sh",
    ),
    (
        "32-bit loader missing, 32-bit Windows, installed on first use",
        {
            "OSKAVEL_WINDOWS": "winxp",
            "OSKAVEL_WINE64": UNSET,
            "OSKAVEL_WINE32": "{wine32}",
            "INSTALLS_WINE32": "{wine32}",
        },
        0,
        LINE,
        [],
        [],
        "wine.sh",
    ),
    (
        "32-bit loader missing, not installable",
        {"OSKAVEL_WINE32": "{wine32}", "INSTALLS_WINE32": "{wine32}", "INSTALL_STATUS": "1"},
        3,
        "",
        ["wine32 is missing", "not root", "install-deps.sh --emu installs it"],
        [ADVICE],
        "install-deps.sh",
    ),
    ("program stops early", {"PROGRAM_STATUS": "1"}, 1, LINE, [], [], "wine.sh"),
    (
        "64-bit loader missing",
        {"OSKAVEL_BUILD": "win64", "OSKAVEL_WINE64": "/nonexistent/wine64"},
        3,
        "",
        ["/nonexistent/wine64 is missing"],
        [ADVICE],
        "install-deps.sh",
    ),
    (
        "32-bit loader missing, 32-bit Windows",
        {
            "OSKAVEL_WINDOWS": "winxp",
            "OSKAVEL_WINE64": UNSET,
            "OSKAVEL_WINE32": "/nonexistent/wine",
        },
        3,
        "",
        ["/nonexistent/wine is missing"],
        [ADVICE],
        "install-deps.sh",
    ),
    (
        "no 32-bit programs here",
        {"EMULATION_STATUS": "1"},
        3,
        "",
        ["the 32-bit exe cannot run here", ADVICE],
        [],
        "setup-emulation.sh",
    ),
    (
        "no 32-bit programs here, answers for 32-bit programs only",
        {"EMULATION_STATUS": "1", "OSKAVEL_WINDOWS": "app-winxp"},
        3,
        "",
        ["the 32-bit exe cannot run here"],
        [ADVICE],
        "setup-emulation.sh",
    ),
    ("installing fails", {"INSTALL_STATUS": "1"}, 4, "", [], [], "install-deps.sh"),
    (
        "emulation cannot be installed",
        {"EMULATION_STATUS": "2"},
        4,
        "",
        [],
        [ADVICE],
        "setup-emulation.sh",
    ),
    ("building fails", {"OSKAVEL_EXE": UNSET, "BUILD_STATUS": "1"}, 4, "", [], [], "build.sh"),
    ("making the prefix fails", {"PREFIX_STATUS": "1"}, 4, "", [], [], "make-prefix.sh"),
    ("applying the platform fails", {"APPLY_STATUS": "1"}, 4, "", [], [], "apply.sh"),
]


def check_run_sh(folder, fail):
    tree = run_sh_tree(folder)
    base = {
        "OSKAVEL_EXE": str(folder / "oskavel.exe"),
        "OSKAVEL_PREFIXES": str(folder / "prefixes"),
        "OSKAVEL_WINE64": str(folder / "run.sh"),  # any file: the stand-in Wine starts none
    }
    wine32 = folder / "wine32"
    for name, env, status, stdout, words, not_words, last in RUN_CASES:
        wine32.unlink(missing_ok=True)
        env = {key: value and value.format(wine32=wine32) for key, value in env.items()}
        done = tree.run([str(folder / "run.sh"), "/batch"], dict(base, **env))
        calls = [call.split()[0] for call in tree.calls()]
        got = (done.returncode, done.stdout, calls[-1:])
        missing = [word for word in words if word not in done.stderr]
        wrong = [word for word in not_words if word in done.stderr]
        if got != (status, stdout, [last]) or missing or wrong:
            fail(
                f"run.sh, {name}: (status, stdout, last step) {got}, expected "
                f"{(status, stdout, [last])}; stderr lacks {missing}, holds {wrong}:\n{done.stderr}"
            )


def setup_emulation_tree(folder):
    """setup-emulation.sh as it is, over a stand-in installer, a stand-in
    answer whether 32-bit programs run natively, an `id` that answers UID,
    stand-in loaders and a stand-in binfmt_misc folder."""
    tree = Tree(folder)
    tree.copy("scripts/setup-emulation.sh", "scripts/wine-env.sh", "scripts/i386-elf.sh")
    tree.stand_in("scripts/install-deps.sh", "INSTALL_STATUS")
    tree.stand_in("scripts/runs-32bit-natively.sh", "NATIVE_STATUS", "echo no IA32 here >&2\n")
    tools = folder / "tools"
    tools.mkdir()
    write_script(tools / "id", '#!/bin/sh\necho "$UID_ANSWER"\n')
    write_script(tools / "broken", "#!/bin/sh\necho the loader broke >&2\nexit 1\n")
    # As Wine's loader, which refuses a relative prefix even for --version.
    write_script(
        tools / "wine",
        """#!/bin/sh
case "${WINEPREFIX:-/}" in
  /*) echo wine-8.0 ;;
  *) echo "wine: invalid directory $WINEPREFIX in WINEPREFIX: not an absolute path" >&2; exit 1 ;;
esac
""",
    )
    binfmt = folder / "binfmt"
    binfmt.mkdir()
    (binfmt / "status").write_text("enabled\n")
    (binfmt / "register").write_text("")
    return tree, tools, binfmt


# setup-emulation.sh: (name, loader under tools, environment, status, words
# its stderr must hold, whether it registers an emulator)
SETUP_CASES = [
    ("loader missing", "missing", {}, 2, ["tools/missing is missing", "wine32:i386"], False),
    ("caller's relative prefix", "wine", {"WINEPREFIX": "relative"}, 0, [], False),
    (
        "loader broken on a machine that runs 32-bit programs",
        "broken",
        {"NATIVE_STATUS": "0"},
        2,
        ["runs 32-bit programs natively", "the loader broke"],
        False,
    ),
    (
        "loader broken, emulation needed, not root",
        "broken",
        {"NATIVE_STATUS": "1", "UID_ANSWER": "1000"},
        1,
        ["needs root", "the loader broke"],
        False,
    ),
    (
        "loader broken under emulation",
        "broken",
        {"NATIVE_STATUS": "1", "UID_ANSWER": "0"},
        1,
        ["still does not start under emulation", "the loader broke"],
        True,
    ),
]


def check_setup_emulation(folder, fail):
    tree, tools, binfmt = setup_emulation_tree(folder)
    for name, loader, env, status, words, registers in SETUP_CASES:
        (binfmt / "register").write_text("")
        done = tree.run(
            [str(folder / "scripts" / "setup-emulation.sh")],
            dict(
                env,
                PATH=f"{tools}:{os.environ['PATH']}",
                OSKAVEL_WINE32=str(tools / loader),
                OSKAVEL_BINFMT_MISC=str(binfmt),
            ),
        )
        registered = (binfmt / "register").read_text() != ""
        missing = [word for word in words if word not in done.stderr]
        if (done.returncode, registered) != (status, registers) or missing:
            fail(
                f"setup-emulation.sh, {name}: (status, registered) {(done.returncode, registered)}, "
                f"expected {(status, registers)}; stderr lacks {missing}:\n{done.stderr}"
            )


def main():
    failures = Failures()
    with tempfile.TemporaryDirectory() as name:
        folder = pathlib.Path(name)
        check_set_platform(failures.add)
        check_run_sh(folder / "run", failures.add)
        check_setup_emulation(folder / "emulation", failures.add)
    return failures.report()


if __name__ == "__main__":
    sys.exit(main())
