#!/usr/bin/python3
"""The release holds what was tested and what a rebuild needs. cpack makes
the zip and, beside it, the source archive. The zip carries exactly the two
exes the other tests ran (oskavel.exe and, beside it, oskavel-table.exe); the project's README, its guides and EDITIONS.md
without their test marks and without the parts for the source only, every
link of theirs leading to a file in the zip; each batch recipe and
PowerShell file byte for byte as the source keeps it; LICENSE, CHANGELOG.md, the build-info file,
and checksums of all of them that sha256sum -c accepts once the zip is
unpacked; its text files have CR LF line ends for Notepad. The build-info file names this version, the commit
and moment of the source and the installed versions of the packages that
made it. The source archive holds the tracked files as the work tree has
them, with the same commit and moment, every entry normalised.

usage: package_contents.py CPACK BUILD_DIR VERSION TESTED_EXE SOURCE_DIR CXX_COMPILER"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import zipfile

from docs.links import problems_in as link_problems
from support import unsigned_download
from support.document_markers import OPEN, SOURCE_ONLY
from support.failures import Failures

DOCUMENTS = ["LICENSE", "CHANGELOG.md"]  # the source tree's, with CR LF ends
# Shipped without the marks that their tests use: these and every guide.
MARKED_DOCUMENTS = ["README.md", "EDITIONS.md"]
# Packages whose versions change the exe's bytes, whichever variant of the
# compiler is chosen.
TOOLCHAIN_PACKAGES = ["binutils-mingw-w64-i686", "mingw-w64-i686-dev", "cmake"]
PACKAGE_LINE = re.compile(r"([a-z0-9][a-z0-9+.-]*)=(\S+)")


def line_end_problem(data):
    """What is wrong with a file that must end each line, the last one too,
    with CR LF; None when nothing is."""
    crlf = data.count(b"\r\n")
    lone = data.count(b"\n") + data.count(b"\r") - 2 * crlf
    if lone:
        return f"{lone} lone LF or CR beside {crlf} CR LF"
    if not data.endswith(b"\r\n"):
        return "its last line has no CR LF"
    return None


def as_shipped(data):
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def git(source, *arguments):
    return subprocess.run(
        ["git", "-C", str(source), *arguments], capture_output=True, text=True, check=True
    ).stdout


def shipped_names(source):
    """(the documents shipped without their marks, the recipes, the Windows
    names they read and the PowerShell files), as the source's tracked files
    name them."""
    tracked = git(
        source,
        "ls-files",
        "guides/*.md",
        "recipes/*.cmd",
        "recipes/windows-names.txt",
        "powershell/*",
    ).splitlines()
    guides = [name for name in tracked if name.startswith("guides/")]
    # The recipes and the PowerShell files ship byte for byte.
    verbatim = [name for name in tracked if name.startswith(("recipes/", "powershell/"))]
    return MARKED_DOCUMENTS + guides, verbatim


def for_users(source_text):
    """The source's lines with each part for the source only folded into
    its first mark, which goes like any other."""
    lines, source_only = [], False
    for line in source_text.splitlines():
        if line.strip() in SOURCE_ONLY:
            source_only = line.strip() == SOURCE_ONLY[0]
            if source_only:
                lines.append(line)
        elif not source_only:
            lines.append(line)
    return lines


def marked_document_problems(name, shipped, source_text):
    """A shipped document is the source's with the marks and the parts for
    the source only taken out, no blank line doubled where one went, and
    nothing else changed."""
    text = shipped.decode("utf-8").replace("\r\n", "\n")
    problems = []
    markers = [line for line in text.splitlines() if line.lstrip().startswith(OPEN)]
    if markers:
        problems.append(f"the zip's {name} shows {len(markers)} test markers: {markers[:2]}")
    source_lines = [
        line
        for line in for_users(source_text)
        if line.strip() and not line.lstrip().startswith(OPEN)
    ]
    if [line for line in text.splitlines() if line.strip()] != source_lines:
        problems.append(f"the zip's {name} says more or less than the source's, markers aside")
    users = "\n".join(for_users(source_text))
    if text.count("\n\n\n") != users.count("\n\n\n"):
        problems.append(
            f"the zip's {name} has {text.count(chr(10) * 3)} double blank lines, "
            f"the source {users.count(chr(10) * 3)}"
        )
    return problems


def build_info_problems(text, version, archive_name, source, compiler):
    fields = dict(
        line.split(": ", 1) for line in text.splitlines() if ": " in line and "=" not in line
    )
    commit = git(source, "rev-parse", "HEAD").strip()
    if git(source, "status", "--porcelain", "--untracked-files=no"):
        commit += ", with changes not committed"
    epoch = os.environ.get("SOURCE_DATE_EPOCH") or git(source, "log", "-1", "--format=%ct").strip()
    wanted = {
        "version": version,
        "source archive": archive_name,
        "source commit": commit,
        "SOURCE_DATE_EPOCH": epoch,
    }
    problems = [
        f"BUILDINFO.txt: {key} is {fields.get(key)!r}, expected {value!r}"
        for key, value in wanted.items()
        if fields.get(key) != value
    ]
    packages = dict(m.groups() for m in map(PACKAGE_LINE.fullmatch, text.splitlines()) if m)
    owner = subprocess.run(
        ["dpkg", "-S", os.path.realpath(shutil.which(compiler))], capture_output=True, text=True
    ).stdout.split(":")[0]
    for name in [owner, *TOOLCHAIN_PACKAGES]:
        if name not in packages:
            problems.append(f"BUILDINFO.txt does not name {name}: {sorted(packages)}")
    for name, listed in packages.items():
        # One answer for each architecture the package is installed for.
        installed = set(
            subprocess.run(
                ["dpkg-query", "-W", "-f=${Version}\n", name], capture_output=True, text=True
            ).stdout.split()
        )
        if installed != {listed}:
            problems.append(f"BUILDINFO.txt: {name}={listed}, but {installed} is installed")
    print(text.rstrip())
    return problems


def archive_problems(archive, top, source, build_info):
    """Every tracked file present as the work tree has it, plus the source
    state; fixed times, owners and modes; names in order; gzip without a
    name or a time."""
    data = archive.read_bytes()
    problems = []
    if data[3] & 0x08 or data[4:8] != b"\0\0\0\0":
        problems.append(f"{archive.name}: gzip header holds a file name or a time")
    executable = {
        line.split("\t", 1)[1]
        for line in git(source, "ls-files", "--stage").splitlines()
        if line.startswith("100755")
    }
    tracked = {p for p in git(source, "ls-files").splitlines() if (source / p).exists()}
    epoch = int(re.search(r"SOURCE_DATE_EPOCH: (\d+)", build_info).group(1))
    with tarfile.open(archive) as tar:
        members = tar.getmembers()
        files = {m.name[len(top) + 1 :]: m for m in members if m.isfile()}
        state = (
            tar.extractfile(f"{top}/SOURCE_STATE").read().decode()
            if "SOURCE_STATE" in files
            else ""
        )
        changed = [
            p
            for p in tracked & files.keys()
            if tar.extractfile(files[p]).read() != (source / p).read_bytes()
        ]
    if set(files) != tracked | {"SOURCE_STATE"}:
        problems.append(
            f"{archive.name}: files beyond or missing from git's: "
            f"{sorted(set(files) ^ (tracked | {'SOURCE_STATE'}))[:5]}"
        )
    if changed:
        problems.append(f"{archive.name}: differs from the work tree in {sorted(changed)[:5]}")
    names = [m.name for m in members if m.isfile()]
    if names != sorted(names) or not all(m.name.split("/")[0] == top for m in members):
        problems.append(f"{archive.name}: entries not in name order under {top}/")
    for m in members:
        mode = 0o755 if m.isdir() or m.name[len(top) + 1 :] in executable else 0o644
        if (m.mtime, m.uid, m.gid, m.uname, m.gname, m.mode) != (epoch, 0, 0, "", "", mode):
            problems.append(
                f"{archive.name}: {m.name} has time {m.mtime}, owner {m.uid}/{m.gid} "
                f"'{m.uname}'/'{m.gname}', mode {oct(m.mode)}; expected {epoch}, 0/0, no names, "
                f"{oct(mode)}"
            )
            break
    commit = re.search(r"source commit: ([0-9a-f]+)", build_info).group(1)
    if f"commit {commit}\n" not in state or f"SOURCE_DATE_EPOCH {epoch}\n" not in state:
        problems.append(f"{archive.name}: SOURCE_STATE {state!r} is not the build-info's source")
    return problems


def check(cpack, build_dir, version, tested_exe, source, compiler, work):
    made, problem = unsigned_download.make(cpack, build_dir, version, work)
    if problem:
        return [problem]
    marked, recipes = shipped_names(source)
    summed = {"oskavel.exe", "oskavel-table.exe", "BUILDINFO.txt", *marked, *recipes, *DOCUMENTS}
    text_files = ["BUILDINFO.txt", "SHA256SUMS", *marked, *recipes, *DOCUMENTS]
    zip_name, archive_name = made[0].name, made[1].name

    problems = []
    unpacked = work / "unpacked"
    with zipfile.ZipFile(work / zip_name) as archive:
        names = set(archive.namelist())
        if names != summed | {"SHA256SUMS"}:
            problems.append(
                f"zip holds {sorted(names)}, expected {sorted(summed | {'SHA256SUMS'})}"
            )
        archive.extractall(unpacked)
    # The table program is built beside the utility and tested there.
    for exe in [tested_exe, tested_exe.parent / "oskavel-table.exe"]:
        if exe.name in names and (unpacked / exe.name).read_bytes() != exe.read_bytes():
            problems.append(f"the zip's {exe.name} is not the tested {exe}")
    for name in DOCUMENTS:
        if name in names and (unpacked / name).read_bytes() != as_shipped(
            (source / name).read_bytes()
        ):
            problems.append(f"the zip's {name} is not the project's with CR LF line ends")
    for name in recipes:
        if name in names and (unpacked / name).read_bytes() != (source / name).read_bytes():
            problems.append(f"the zip's {name} is not the source's, byte for byte")
    for name in text_files:
        problem = line_end_problem((unpacked / name).read_bytes()) if name in names else None
        if problem:
            problems.append(f"the zip's {name}: {problem}")
    for name in marked:
        if name in names:
            problems += marked_document_problems(
                name, (unpacked / name).read_bytes(), (source / name).read_text("utf-8")
            )
            problems += [f"the zip's {p}" for p in link_problems(unpacked / name)]
    if "BUILDINFO.txt" in names:
        build_info = (unpacked / "BUILDINFO.txt").read_text("utf-8").replace("\r\n", "\n")
        problems += build_info_problems(build_info, version, archive_name, source, compiler)
        problems += archive_problems(work / archive_name, f"oskavel-{version}", source, build_info)
    if "SHA256SUMS" in names:
        lines = (unpacked / "SHA256SUMS").read_text().splitlines()
        listed = {line.split("  ", 1)[-1] for line in lines}
        if listed != summed or len(lines) != len(summed):
            problems.append(
                f"SHA256SUMS lists {lines}, expected one line for each of {sorted(summed)}"
            )
        verify = subprocess.run(
            ["sha256sum", "--strict", "-c", "SHA256SUMS"],
            cwd=unpacked,
            capture_output=True,
            text=True,
        )
        print(verify.stdout.rstrip())
        if verify.returncode != 0:
            problems.append(f"sha256sum -c failed: {verify.stderr.strip()}")
    print(f"{zip_name}: {sorted(names)}; beside it {archive_name}")
    return problems


def main():
    if len(sys.argv) != 7:
        print(__doc__.rstrip(), file=sys.stderr)
        return 2
    cpack, version, compiler = sys.argv[1], sys.argv[3], sys.argv[6]
    build_dir, tested_exe, source = (
        pathlib.Path(p).resolve() for p in (sys.argv[2], sys.argv[4], sys.argv[5])
    )
    work = pathlib.Path(tempfile.mkdtemp(prefix="oskavel-package-"))
    try:
        problems = check(cpack, build_dir, version, tested_exe, source, compiler, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return Failures(problems).report()


if __name__ == "__main__":
    sys.exit(main())
