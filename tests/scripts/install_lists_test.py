#!/usr/bin/python3
"""What the scripts, builds, tests and the guide's rebuild call is what
scripts/install-deps.sh installs for that course. The programs are named
here, by hand, with who calls them; this machine says which package each
comes from (dpkg -S, through Debian's alternatives); install-deps.sh, over
a dpkg that knows of no package and an apt-get that only notes what it is
asked for, says what it would install. A program's package must be one of
those, or one they depend on (as this machine's dpkg knows them). The host
tier runs after install-deps.sh has installed its default course, so a
program of that course missing here is one its list lacks, and fails; one
of an optional course (--emu, --bench, --fresh) that this machine was not
given cannot be asked about and is named as not checked.
Programs of Debian's essential set (sed, awk, mount, sha256sum, ...) are on
every Debian machine and left out.

usage: install_lists_test.py"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

from support.failures import Failures
from support.stand_ins import TracedFolder, write_script

ROOT = pathlib.Path(__file__).resolve().parents[2]
INSTALL_DEPS = ROOT / "scripts" / "install-deps.sh"
# Where Debian's packages put programs: a developer's own tools earlier on
# PATH (a Python of pyenv, say) come from no package.
SYSTEM_PATH = "/usr/sbin:/usr/bin:/sbin:/bin"

# (install-deps.sh's option, the program or file, who calls it)
PROGRAMS = [
    ("", "cmake", "scripts/build.sh"),
    ("", "cpack", "the release's packing"),
    ("", "ctest", "./test.sh"),
    ("", "make", "CMake's build files"),
    ("", "g++", "the host build"),
    ("", "clang++", "the fuzzing build"),
    ("", "i686-w64-mingw32-g++", "the shipped 32-bit build"),
    ("", "i686-w64-mingw32-windres", "the shipped 32-bit build's resources"),
    ("", "x86_64-w64-mingw32-g++", "the 64-bit build"),
    ("", "x86_64-w64-mingw32-windres", "the 64-bit build's resources"),
    ("", "/usr/include/gtest/gtest.h", "the host unit tests"),
    ("", "/usr/lib/wine/wine64", "scripts/wine.sh"),
    ("", "/usr/lib/wine/wineserver", "scripts/make-prefix.sh"),
    ("", "/usr/bin/python3", "the tests and the packing steps"),
    ("", "/usr/lib/python3/dist-packages/pefile.py", "tests/win32/check_pe.py"),
    ("", "clang-format", "tests/style/cxx_format.py"),
    ("", "black", "tests/style/python_format.py"),
    ("", "shellcheck", "tests/style/shell_scripts.py"),
    ("", "osslsigncode", "scripts/sign-exe.sh"),
    ("", "openssl", "scripts/sign-exe.sh"),
    ("", "git", "cmake/source_state.py"),
    ("", "unzip", "the rebuild commands of guides/trusting-the-download.md"),
    ("--emu", "/usr/bin/qemu-i386-static", "scripts/setup-emulation.sh"),
    ("--emu", "/usr/lib/wine/wine", "scripts/wine.sh, for a 32-bit prefix"),
    ("--bench", "hyperfine", "bench/run.sh"),
    ("--fresh", "mmdebstrap", "scripts/fresh-machine.sh"),
]


def install_tools(shop):
    """dpkg-query that knows of no package, a root user, dpkg with i386
    already added, and apt-get noting what it is asked to install."""
    tools = shop.folder / "tools"
    tools.mkdir()
    write_script(tools / "dpkg-query", "#!/bin/sh\nexit 1\n")
    write_script(tools / "id", "#!/bin/sh\necho 0\n")
    write_script(
        tools / "dpkg",
        '#!/bin/sh\n[ "$1" = --print-foreign-architectures ] && echo i386\nexit 0\n',
    )
    shop.recorder(tools / "apt-get")
    return tools


def packages_asked(shop, tools, option):
    """The packages install-deps.sh OPTION has apt-get install, or a reason
    it did not get that far."""
    done = shop.run(
        [str(INSTALL_DEPS), *([option] if option else [])],
        {"PATH": f"{tools}:{os.environ['PATH']}"},
    )
    installs = [call.split() for call in shop.calls() if call.startswith("apt-get ")]
    installs = [words for words in installs if "install" in words]
    if done.returncode != 0 or len(installs) != 1:
        return None, f"status {done.returncode}, apt-get calls {installs}: {done.stderr.strip()}"
    words = installs[0][installs[0].index("install") + 1 :]
    return {word.split(":")[0] for word in words if not word.startswith(("-", "WINE"))}, None


def located(program):
    if program.startswith("/"):
        return program if os.path.lexists(program) else None
    return shutil.which(program, path=SYSTEM_PATH)


def usr_merge_alias(path):
    """Debian 12 links /bin and /lib into /usr; a package may list its file
    under the old name."""
    for top in ("/usr/bin/", "/usr/sbin/", "/usr/lib/"):
        if path.startswith(top):
            return path[len("/usr") :]
    return None


def owners(path):
    """The packages that this machine's dpkg says own `path`, taken as named
    and as its links resolve (a link of Debian's alternatives belongs to no
    package)."""
    names = {path, os.path.realpath(path)}
    names |= {alias for alias in map(usr_merge_alias, list(names)) if alias}
    done = subprocess.run(["dpkg", "-S", *sorted(names)], capture_output=True, text=True)
    found = set()
    for line in done.stdout.splitlines():
        if line.startswith("diversion "):
            continue
        packages, _, _ = line.partition(": ")
        found |= {package.strip().split(":")[0] for package in packages.split(",")}
    return found


def dependencies(packages):
    """The packages that `packages` depend on, at any depth, as this
    machine's dpkg records them, with `packages` themselves."""
    known, new = set(packages), set(packages)
    while new:
        done = subprocess.run(
            ["dpkg-query", "-W", "-f=${Depends}, ${Pre-Depends}\n", *sorted(new)],
            capture_output=True,
            text=True,
        )
        named = set()
        for alternative in re.split(r"[,|\n]", done.stdout):
            name = re.sub(r"\(.*?\)", "", alternative).strip().split(":")[0]
            if name:
                named.add(name)
        new = named - known
        known |= new
    return known


def main():
    fail = Failures()
    with tempfile.TemporaryDirectory(prefix="oskavel-install-lists-") as name:
        shop = TracedFolder(pathlib.Path(name))
        tools = install_tools(shop)
        courses = {}
        for option in sorted({option for option, _, _ in PROGRAMS}):
            asked, reason = packages_asked(shop, tools, option)
            if fail.check(asked is not None, f"install-deps.sh {option}: {reason}"):
                courses[option] = (asked, dependencies(asked))
    for option, program, caller in PROGRAMS:
        if option not in courses:
            continue
        course = f"install-deps.sh {option}".strip()
        path = located(program)
        if path is None and not option:
            fail.add(
                f"{program} ({caller}): not on this machine, though {course} has installed "
                "its course before the host tier runs: its list lacks the package"
            )
            continue
        if path is None:
            print(f"{program} ({caller}): not on this machine, not checked")
            continue
        found = owners(path)
        if not fail.check(found, f"{program} ({caller}): no package of this machine owns {path}"):
            continue
        asked, reachable = courses[option]
        fail.check(
            found & reachable,
            f"{program} ({caller}) comes from {sorted(found)}, which {course} does not install",
        )
        direct = sorted(found & asked) or sorted(found & reachable)
        print(f"{program} ({caller}): {', '.join(direct)}, from {course}")
    return fail.report(passed="every program called comes from what install-deps.sh installs")


if __name__ == "__main__":
    sys.exit(main())
