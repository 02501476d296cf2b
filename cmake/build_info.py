#!/usr/bin/python3
"""Writes the build-info file that ships in the zip: the version, the source
it was built from (archive name, commit, SOURCE_DATE_EPOCH) and the exact
Debian packages whose programs, libraries and headers made the exe and the
zip, as `name=version` lines that apt-get installs as they stand.

The packages are found from the files the build uses, not from a list kept
by hand: the compiler as it resolves through Debian's alternatives (the win32
and posix threading variants give different exes), its programs, headers and
libraries, binutils, the resource compiler's preprocessor, and this Python
with the modules and zlib that pack the zip and the source archive; CMake,
its modules and make are named as FILEs.

It is written with CR LF line ends, as the zip's other text files.

usage: build_info.py OUT SOURCE_DIR VERSION ARCHIVE_NAME CXX RC [FILE...]"""
import gzip
import os
import pathlib
import shutil
import subprocess
import sys
import tarfile
import tempfile
import zipfile

import shipped_text
import source_state

# The headers the exe's sources include from the toolchain: the Windows,
# C and C++ ones come from three different packages.
HEADER_PROBE = "#include <windows.h>\n#include <winver.h>\n#include <cstdint>\n#include <cstring>\n"
COMPILER_PROGRAMS = ["cc1plus", "collect2", "as", "ld"]
COMPILER_LIBRARIES = ["libstdc++.a", "libgcc.a", "libgcc_eh.a", "libmsvcrt.a", "crt2.o"]


class InfoError(Exception):
    pass


def output_of(command):
    done = subprocess.run(command, capture_output=True, text=True, check=False)
    if done.returncode != 0:
        raise InfoError(f"{' '.join(command)} exited with {done.returncode}: {done.stderr.strip()}")
    return done.stdout


def program(name):
    found = shutil.which(name)
    if found is None:
        raise InfoError(f"{name} is not on PATH")
    return found


def compiler_files(cxx):
    files = [program(cxx)]
    files += [output_of([cxx, f"-print-prog-name={name}"]).strip() for name in COMPILER_PROGRAMS]
    files += [output_of([cxx, f"-print-file-name={name}"]).strip() for name in COMPILER_LIBRARIES]
    with tempfile.TemporaryDirectory() as scratch:
        probe = pathlib.Path(scratch) / "probe.cpp"
        probe.write_text(HEADER_PROBE)
        depends = output_of([cxx, "-M", str(probe)])
    files += [
        word
        for word in depends.replace("\\\n", " ").split()
        if word.startswith("/") and not word.startswith(scratch)
    ]
    return files


def resource_compiler_files(rc):
    """windres, and the C preprocessor it runs: the gcc of its own prefix."""
    windres = program(rc)
    gcc = program(rc[: -len("windres")] + "gcc") if rc.endswith("windres") else None
    files = [windres]
    if gcc:
        files += [gcc, output_of([gcc, "-print-prog-name=cc1"]).strip()]
    return files


def python_files():
    """This interpreter, the modules that pack the zip and the source
    archive, and the zlib they compress with, as this process loaded it."""
    files = [sys.executable, zipfile.__file__, tarfile.__file__, gzip.__file__]
    with open("/proc/self/maps", encoding="utf-8") as maps:
        files += sorted({line.split()[-1] for line in maps if "/libz.so" in line})
    return files


def dpkg_owners(paths):
    """{path: packages} for those of PATHS that dpkg knows."""
    done = subprocess.run(["dpkg", "-S", *paths], capture_output=True, text=True, check=False)
    owners = {}
    for line in done.stdout.splitlines():
        if line.startswith("diversion "):
            continue
        packages, _, path = line.partition(": ")
        owners[path] = {p.strip().split(":")[0] for p in packages.split(",")}
    return owners


def usr_merge_alias(path):
    """Debian 12 has /lib and /bin as links into /usr, while packages may
    still list their files under the old names: /usr/lib/x/libz.so is
    recorded as /lib/x/libz.so."""
    for top in ("/usr/lib/", "/usr/bin/", "/usr/sbin/"):
        if path.startswith(top):
            return path[len("/usr") :]
    return None


def owning_packages(files):
    """The packages that own the files, each file taken as named and as its
    links resolve (a link made by Debian's alternatives belongs to no
    package, its target does). A resolved file that no package owns is an
    error: its version could not be named."""
    resolved = sorted({os.path.realpath(f) for f in files})
    named = sorted({os.path.abspath(f) for f in files} - set(resolved))
    aliases = {usr_merge_alias(p): p for p in resolved if usr_merge_alias(p)}
    owners = dpkg_owners(resolved + named + sorted(aliases))
    for alias, path in aliases.items():
        owners.setdefault(path, owners.get(alias, set()))
    unowned = [p for p in resolved if not owners.get(p)]
    if unowned:
        raise InfoError(f"no Debian package owns {', '.join(unowned)}")
    return sorted(set().union(*owners.values()))


def package_versions(packages):
    lines = output_of(["dpkg-query", "-W", "-f=${Package} ${Version}\n", *packages])
    versions = dict(line.split(" ", 1) for line in lines.splitlines())
    return [f"{name}={versions[name]}" for name in packages]


def build_info(source, version, archive_name, cxx, rc, other_files):
    state = source_state.source_state(source)
    commit = state["commit"]
    if state["changed"] == "yes":
        commit += ", with changes not committed"
    files = compiler_files(cxx) + resource_compiler_files(rc) + python_files() + other_files
    lines = [
        f"Oskavel {version}, 32-bit Windows: how this zip was built",
        "",
        f"version: {version}",
        f"source archive: {archive_name}",
        f"source commit: {commit}",
        f"SOURCE_DATE_EPOCH: {state['SOURCE_DATE_EPOCH']}",
        "",
        "The Debian packages that built it, as apt-get installs them:",
        *package_versions(owning_packages(files)),
    ]
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) < 7:
        print(__doc__.rstrip(), file=sys.stderr)
        return 2
    try:
        shipped_text.write_crlf(sys.argv[1], build_info(*sys.argv[2:7], sys.argv[7:]))
    except (InfoError, source_state.StateError) as error:
        print(f"build_info.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
